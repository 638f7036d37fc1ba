ardour { ["type"] = "dsp", name = "VGK Check Note Generator", category = "Utility", license = "MIT", author = "VGK3", description = [[Plays E3 G3 B3 E4 again and again, half a second each.]] }

function dsp_ioconfig () return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } } end
function dsp_has_midi_input () return true end
function dsp_has_midi_output () return true end

local rate = 48000
local clock = 0
local step = 0
local notes = { 52, 55, 59, 64 }
local sounding = -1

function dsp_init (r) rate = r end

function dsp_run (_, _, n_samples)
	local cnt = 1
	local period = math.floor (rate / 2)
	for s = 1, n_samples do
		if clock % period == 0 then
			if sounding >= 0 then
				midiout[cnt] = { time = s, data = { 0x80, sounding, 0 } }
				cnt = cnt + 1
			end
			sounding = notes[(step % 4) + 1]
			step = step + 1
			midiout[cnt] = { time = s, data = { 0x90, sounding, 100 } }
			cnt = cnt + 1
		end
		clock = clock + 1
	end
end
