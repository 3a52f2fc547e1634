-- Environment of a translator's Lua state: the globals the host and the translator module rely
-- on, and zuxlatorlua_setupEnv, which the host calls once with the translator's name and its
-- registration text.
json = require("json")
require("stdint")
require("zuxlatorluautils")

zuxlatorlua_name = nil
zuxlatorlua_xlator = nil
zuxlatorlua_settings = {}

-- Message handler of every translation call: the message and where it was raised.
function zuxlatorlua_errHandler(errorIn)
  return tostring(errorIn) .. "\n" .. debug.traceback()
end

function zuxlatorlua_setupEnv(name, registrationInfo)
  local info = json.decode(registrationInfo)
  zuxlatorlua_name = name

  local searchPath = info["zuxlatorlua_path"]
  if searchPath == nil then
    package.path = ""
  else
    local items = {}
    for item in string.gmatch(searchPath, "[^;]+") do
      item = zuxlatorluautils.expandPath(zuxlatorlua_name, item)
      item = string.gsub(item, "\\", "/")
      if string.sub(item, -1) ~= "/" then
        item = item .. "/"
      end
      items[#items + 1] = item .. "?.lua"
    end
    package.path = table.concat(items, ";")
  end
  -- No native module can be loaded by require.
  package.cpath = ""

  zuxlatorlua_xlator = require(info["zuxlatorlua_xlator"])
  if info["zuxlatorlua_settings"] ~= nil then
    zuxlatorlua_settings = info["zuxlatorlua_settings"]
  end
end
