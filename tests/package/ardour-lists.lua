-- Run by ardour7-lua with the Dummy backend: prints every plug-in that Ardour's scan found
-- under the name NAME, one line each: "FOUND <VST3|LV2|other> <path>". The caller judges them.
--   ardour7-lua ardour-lists.lua SESSION_DIR NAME
local dir, name = arg[1], arg[2]
if not create_session(dir, "scan", 48000) then
  print("FAIL\tcannot create a session in " .. dir)
  os.exit(3)
end
local kinds = { [ARDOUR.PluginType.VST3] = "VST3", [ARDOUR.PluginType.LV2] = "LV2" }
for info in ARDOUR.LuaAPI.list_plugins():iter() do
  if info.name == name then
    print(string.format("FOUND\t%s\t%s", kinds[info.type] or "other", info.path))
  end
end
close_session()
print("DONE")
