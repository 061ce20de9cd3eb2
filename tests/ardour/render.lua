-- Loads the session made by record_takes.lua (its take now holds the test
-- signal), puts the Ombrelane VST 2 plug-in on the track and has Ardour bounce
-- the track's processing (everything before the track's main outs) to new
-- takes, copied to OUT_DIR as LABEL-L.wav and LABEL-R.wav:
--   input        the track without the plug-in
--   LABEL        for each CONFIG, through a fresh instance of the plug-in with
--                Ratio, Threshold, MakeUpGain, Attack and Release set by the
--                host and MainOnOff on
--   bypassed     through the last instance with MainOnOff set to 0
--
-- ardour7-lua render.lua -- SESSION_DIR NAME RATE OUT_DIR PLUGIN CONFIG...
-- CONFIG is LABEL=RATIO,THRESHOLD,MAKEUP,ATTACK,RELEASE with values in 0..1.
--
-- Bouncing rather than exporting: Ardour 7.3's export from a Lua session
-- crashes now and then inside its export graph, with or without a plug-in.

local dir, name, rate, out_dir, plugin_name = arg[1], arg[2], tonumber (arg[3]), arg[4], arg[5]
assert (arg[6], "usage: render.lua -- SESSION_DIR NAME RATE OUT_DIR PLUGIN CONFIG...")
dofile ((debug.getinfo (1, "S").source:match ("^@(.*/)") or "./") .. "common.lua")

local configs = {}
for i = 6, #arg do
	local label, values = arg[i]:match ("^([%w_]+)=(.+)$")
	assert (label, "bad CONFIG " .. arg[i])
	local v = {}
	for x in values:gmatch ("[^,]+") do v[#v + 1] = tonumber (x) end
	assert (#v == 5, "CONFIG " .. arg[i] .. " needs five values")
	configs[#configs + 1] = { label = label, values = v }
end

start_dummy_engine (rate)
assert (load_session (dir, name), "could not load the session in " .. dir)
assert (Session:nominal_sample_rate () == rate, "the session runs at " .. Session:nominal_sample_rate ())

local route = Session:route_by_name ("Signal")
assert (not route:isnil (), "the session has no track named Signal")
local track = route:to_track ()
assert (track:playlist ():n_regions () == 1, "the track holds " .. track:playlist ():n_regions () .. " regions, not 1")
local take
for r in track:playlist ():region_list ():iter () do take = r end
local range_end = (take:position () + take:length ()):samples ()

local function copy_file (from, to)
	local src = assert (io.open (from, "rb"))
	local data = src:read ("a")
	src:close ()
	local dst = assert (io.open (to, "wb"))
	dst:write (data)
	dst:close ()
end

local function bounce (label)
	local region = track:bounce_range (0, range_end, ARDOUR.InterThreadInfo (), track:main_outs (), false, label)
	assert (not region:isnil (), "the bounce of " .. label .. " failed")
	assert (region:to_audioregion ():n_channels () == 2, "the bounce of " .. label .. " is not stereo")
	for c, side in ipairs ({ "L", "R" }) do
		local to = ARDOUR.LuaAPI.build_filename (out_dir, label .. "-" .. side .. ".wav")
		copy_file (region:source (c - 1):to_filesource ():path (), to)
	end
	print (string.format ("bounced %s: samples 0 to %d, in %s-L.wav and -R.wav", label, range_end, label))
end

local function set_param (proc, index, value)
	assert (ARDOUR.LuaAPI.set_processor_param (proc, index, value), "could not set parameter " .. index)
	local now = ARDOUR.LuaAPI.get_processor_param (proc, index, true)
	-- VST 2 parameters are single-precision floats.
	local expected = string.unpack ("f", string.pack ("f", value))
	assert (now == expected, string.format ("parameter %d reads back %s after setting %s", index, tostring (now), tostring (value)))
end

bounce ("input")

local names = { "Ratio", "Threshold", "MakeUpGain", "Attack", "Release", "MainOnOff" }
local proc
for _, config in ipairs (configs) do
	if proc then
		assert (route:remove_processor (proc, nil, true) == 0, "could not remove the plug-in")
	end
	proc = ARDOUR.LuaAPI.new_plugin (Session, plugin_name, ARDOUR.PluginType.LXVST, "")
	assert (not proc:isnil (), "Ardour does not know the VST plug-in " .. plugin_name .. " (was it scanned?)")
	assert (route:add_processor_by_index (proc, 0, nil, true) == 0, "could not add the plug-in to the track")
	local plugin = proc:to_insert ():plugin (0)
	for i = 0, 5 do
		assert (plugin:parameter_label (i) == names[i + 1], "parameter " .. i .. " is called " .. plugin:parameter_label (i))
	end
	for i = 0, 4 do set_param (proc, i, config.values[i + 1]) end
	set_param (proc, 5, 1.0)
	bounce (config.label)
end

set_param (proc, 5, 0.0)
bounce ("bypassed")

close_session ()
print ("render.lua: done")
