-- Creates an Ardour session with one stereo track and records a take of a
-- couple of seconds on it, so that the session holds a stereo region backed by
-- two mono files. The test then writes its signal into those files.
--
-- ardour7-lua record_takes.lua -- SESSION_DIR NAME RATE SECONDS TAKE_LIST
-- TAKE_LIST receives the paths of the left and right take files, one a line.

local dir, name, rate, seconds, take_list = arg[1], arg[2], tonumber (arg[3]), tonumber (arg[4]), arg[5]
assert (take_list, "usage: record_takes.lua -- SESSION_DIR NAME RATE SECONDS TAKE_LIST")
dofile ((debug.getinfo (1, "S").source:match ("^@(.*/)") or "./") .. "common.lua")

start_dummy_engine (rate)
assert (create_session (dir, name, rate), "could not create the session in " .. dir)

local tracks = Session:new_audio_track (2, 2, nil, 1, "Signal", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
assert (tracks:size () == 1, "could not add a stereo track")
local track = tracks:front ()

track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
Session:maybe_enable_record (false)
Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
sleep (seconds)
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)

-- The take becomes a region once the transport has stopped.
local region
for _ = 1, 50 do
	sleep (0.1)
	if not Session:transport_rolling () and track:playlist ():n_regions () > 0 then
		for r in track:playlist ():region_list ():iter () do region = r end
		break
	end
end
assert (region, "no take was recorded")
track:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
Session:disable_record (false, false)

local audio = region:to_audioregion ()
assert (audio:n_channels () == 2, "the take has " .. audio:n_channels () .. " channels, not 2")
assert (region:position ():samples () == 0, "the take does not start at 0")

local f = assert (io.open (take_list, "w"))
for c = 0, 1 do
	f:write (region:source (c):to_filesource ():path (), "\n")
end
f:close ()
print (string.format ("recorded a stereo take of %d samples", region:length ():samples ()))

Session:save_state ("", false, false, false, false, false)
close_session ()
print ("record_takes.lua: done")
