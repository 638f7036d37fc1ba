-- Run by render-in-ardour.sh through ardour7-lua: makes a session with one MIDI track that
-- plays the note generator into the instrument module of the format VGK_FORMAT ("VST3" or
-- "LXVST"), 12 seconds long, on Ardour's dummy audio backend, in the folder VGK_SESSION_DIR.
local dir = os.getenv ("VGK_SESSION_DIR")
local format = os.getenv ("VGK_FORMAT")
AudioEngine:set_backend ("None (Dummy)", "", "")
local s = create_session (dir, "check", 48000)
assert (s, "no session")
local tracks = s:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
                                 true, ARDOUR.PluginInfo (), nil, nil, 1, "Guitar",
                                 ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
local track = tracks:front ()
local notes = ARDOUR.LuaAPI.new_plugin (s, "VGK Check Note Generator", ARDOUR.PluginType.Lua, "")
assert (not notes:isnil (), "the note generator is missing")
local type = format == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LXVST
local instrument = ARDOUR.LuaAPI.new_plugin (s, "Veltrane Guitar K", type, "")
assert (not instrument:isnil (), "Ardour does not know the " .. format .. " module")
assert (track:add_processor_by_index (notes, 0, nil, true))
assert (track:add_processor_by_index (instrument, 1, nil, true))
-- A range marker over the 12 seconds; the shell script makes it the session range, which
-- the Lua interface cannot make.
s:locations ():add_range (Temporal.timepos_t (0), Temporal.timepos_t (48000 * 12))
s:save_state ("", false, false, false, false, false)
close_session ()
print ("session with " .. format .. " module saved")
