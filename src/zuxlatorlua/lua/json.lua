-- JSON for the translator environment: a thin layer over Lua CJSON, so that scripts that expect a
-- module named json find one.
local cjson = require("cjson")

local json = {}

json.null = cjson.null

function json.encode(value)
  return cjson.encode(value)
end

function json.decode(text)
  return cjson.decode(text)
end

return json
