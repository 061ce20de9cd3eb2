-- Shared by the Ardour test scripts: start Ardour's audio engine on the
-- "None (Dummy)" backend, silent input, at the test's sample rate.

function start_dummy_engine (rate)
	local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
	assert (backend and not backend:isnil (), "the None (Dummy) audio backend is missing")
	backend:set_device_name ("Silence")
	backend:set_sample_rate (rate)
	backend:set_buffer_size (1024)
	assert (AudioEngine:start (false) == 0, "the audio engine did not start: " .. AudioEngine:get_last_backend_error ())
end
