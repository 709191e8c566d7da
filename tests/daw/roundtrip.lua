-- One half of the Ardour round trip, run by ardour7-lua (Dummy backend):
--   ardour7-lua roundtrip.lua create FORMAT SESSION_DIR BOUNCE_SECONDS PRESETS_JSON
--   ardour7-lua roundtrip.lua reopen FORMAT SESSION_DIR BOUNCE_SECONDS
--   ardour7-lua roundtrip.lua load FORMAT SESSION_DIR
-- FORMAT is VST3 or LV2. "create" builds the session (a noise burst region on a stereo
-- track, Tollivar after it with a factory program and two controls set), bounces the track
-- and saves; "reopen" loads that session in a fresh process and bounces again. Everything
-- the shell side checks is printed as tab-separated lines starting with a keyword.

local mode, format, dir, seconds, presetsJson = arg[1], arg[2], arg[3], tonumber(arg[4] or "1.5"), arg[5]
local sessionName = "roundtrip"
local rate = 48000
local presetName = "Small Chapel"
-- Where each edited control is set, as a fraction of its range: the same setting whatever
-- units the format's control uses (0..1 for VST3, percent for the LV2's ports).
local settings = { { "Mix", 1.0 }, { "Motion", 0.0 } }

local function fail(msg)
  print("FAIL\t" .. msg)
  -- a half-built session must not be mistaken for a saved one
  if Session then close_session() end
  os.exit(3)
end

local function pluginType()
  if format == "VST3" then return ARDOUR.PluginType.VST3 end
  if format == "LV2" then return ARDOUR.PluginType.LV2 end
  fail("unknown format " .. tostring(format))
end

local function findTollivar()
  local found = nil
  for info in ARDOUR.LuaAPI.list_plugins():iter() do
    if info.name == "Tollivar" and info.type == pluginType() then found = info end
  end
  if not found then fail("Ardour does not list Tollivar as a " .. format .. " plug-in") end
  print(string.format("LISTED\t%s\t%s\t%s\t%s", format, found.unique_id, found.category, found.creator))
  return found
end

local function tollivarInsert(route)
  for i = 0, 16 do
    local proc = route:nth_plugin(i)
    if proc:isnil() then break end
    local pi = proc:to_insert()
    if not pi:isnil() and pi:plugin(0):name() == "Tollivar" then return proc, pi:plugin(0) end
  end
  fail("no Tollivar insert on the track")
end

-- Every control Ardour would show in its generic editor: plug-in parameters (VST3
-- parameters, LV2 control ports) and any properties a plug-in declares. The number printed
-- is what the control holds, which is what the slider shows.
local function controls(proc)
  local list = {}
  local auto = proc:to_automatable()
  for param in auto:all_automatable_params():iter() do
    local ac = auto:automation_control(param, false)
    if not ac:isnil() then
      local desc = ac:desc()
      local kind = (param:type() == ARDOUR.AutomationType.PluginAutomation) and "param" or "property"
      list[#list + 1] = { name = desc.label, ac = ac, kind = kind, lower = desc.lower, upper = desc.upper }
    end
  end
  return list
end

local function dumpValues(proc, tag)
  for _, c in ipairs(controls(proc)) do
    print(string.format("VALUE\t%s\t%s\t%s\t%.9g\t%.9g\t%.9g", tag, c.kind, c.name, c.ac:get_value(), c.lower, c.upper))
  end
end

-- How the generic editor draws each control: a switch, a list of choices or a slider.
local function dumpStyles(proc)
  for _, c in ipairs(controls(proc)) do
    local desc = c.ac:desc()
    local style = desc.toggled and "switch" or desc.enumeration and "choice" or "slider"
    print(string.format("STYLE\t%s\t%s", c.name, style))
  end
end

local function setControl(proc, name, fraction)
  for _, c in ipairs(controls(proc)) do
    if c.name == name then
      c.ac:set_value(c.lower + fraction * (c.upper - c.lower), PBD.GroupControlDisposition.NoGroup)
      return
    end
  end
  fail("no control named " .. name)
end

local function track()
  for r in Session:get_tracks():iter() do
    if r:name() == "Verb" then return r:to_track() end
  end
  fail("no track named Verb")
end

-- Renders the track with its processors (up to, not including, the main outs) into a new
-- region; the files land in the session's interchange folder under the given name.
local function bounce(t, name)
  local itt = ARDOUR.InterThreadInfo()
  local region = t:bounce_range(0, math.floor(seconds * rate), itt, t:main_outs(), false, name)
  if region:isnil() then fail("bounce " .. name .. " failed") end
  print(string.format("BOUNCED\t%s\t%d", name, region:length():samples()))
end

-- A snapshot other than the session's own keeps the plug-in's state of that moment for the
-- checker, without touching what the next process reopens.
local function snapshot(name)
  if Session:save_state(name, false, false, false, false, false) ~= 0 then
    fail("cannot save snapshot " .. name)
  end
end

-- The plug-in applies program changes and smooths its controls on the audio thread, and
-- Ardour learns the resulting values from it there; give the Dummy engine time to run.
local function settle() sleep(1.5) end

if mode == "create" then
  if not create_session(dir, sessionName, rate) then fail("cannot create session " .. dir) end
  local info = findTollivar()
  local t = Session:new_audio_track(2, 2, nil, 1, "Verb", -1, ARDOUR.TrackMode.Normal, true):front()

  -- The source: 50 ms of the noise generator that ships with Ardour, bounced once into a
  -- region, so that both bounces of the reverb read the same samples from disk.
  local noise = ARDOUR.LuaAPI.new_luaproc(Session, "ACE Noise")
  if noise:isnil() then fail("ACE Noise is missing") end
  t:add_processor_by_index(noise, 0, nil, true)
  local itt = ARDOUR.InterThreadInfo()
  local burst = t:bounce_range(0, rate // 20, itt, t:main_outs(), false, "burst")
  if burst:isnil() then fail("cannot bounce the noise burst") end
  t:remove_processor(noise, nil, true)
  t:playlist():add_region(burst, Temporal.timepos_t(0), 1, false)

  local proc = ARDOUR.LuaAPI.new_plugin(Session, info.unique_id, pluginType(), "")
  if proc:isnil() then fail("Ardour cannot instantiate Tollivar " .. format) end
  t:add_processor_by_index(proc, 0, nil, true)
  local plugin = proc:to_insert():plugin(0)

  -- Ardour should offer every factory preset by its name (VST3 programs, LV2 presets)
  local file = io.open(presetsJson or "", "r")
  if not file then fail("cannot read the factory preset list " .. tostring(presetsJson)) end
  for name in file:read("a"):gmatch('"name"%s*:%s*"([^"]*)"') do
    local found = plugin:preset_by_label(name)
    print(string.format("FACTORY\t%s\t%s", name, found and found.uri or "-"))
  end
  file:close()
  local preset = plugin:preset_by_label(presetName)
  if not preset then fail("no factory preset named " .. presetName) end
  if not plugin:load_preset(preset) then fail("loading " .. presetName .. " failed") end
  print(string.format("PRESET\t%s\t%s", preset.label, preset.uri))
  settle()
  dumpValues(proc, "preset")
  dumpStyles(proc)
  snapshot("preset")

  for _, s in ipairs(settings) do setControl(proc, s[1], s[2]) end
  settle()
  dumpValues(proc, "set")
  bounce(track(), "first")
  dumpValues(proc, "bounced")
  snapshot("")
  close_session()
  print("DONE\tcreate")
elseif mode == "reopen" then
  if not load_session(dir, sessionName) then fail("cannot load session " .. dir) end
  local proc = tollivarInsert(track())
  settle()
  dumpValues(proc, "reopened")
  bounce(track(), "reopened")
  dumpValues(proc, "rebounced")
  snapshot("reopened")
  local lp = proc:to_insert():plugin(0):last_preset()
  print(string.format("LASTPRESET\t%s\t%s", tostring(lp.label), tostring(lp.uri)))
  close_session()
  print("DONE\treopen")
elseif mode == "load" then
  -- only the restore, for watching which calls Ardour makes into the plug-in
  if not load_session(dir, sessionName) then fail("cannot load session " .. dir) end
  local proc = tollivarInsert(track())
  settle()
  dumpValues(proc, "loaded")
  close_session()
  print("DONE\tload")
else
  fail("usage: roundtrip.lua create|reopen|load FORMAT SESSION_DIR SECONDS")
end
