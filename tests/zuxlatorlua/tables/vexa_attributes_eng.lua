-- Auto-generated file.
-- Stand-in for the generated table (tests only).
vexa_32_attributes_eng = {}
vexa_32_attributes_eng.encoding = "utf-8"
local attributes = {
  ["00100592"] = { shortName = "Range Check", enums = {  } },
  ["001312D1"] = { shortName = "Vertical Range", enums = {  } },
  ["001312D3"] = { shortName = "Vertical Coupling", enums = { ["0"] = "AC", ["1"] = "DC", ["2"] = "Ground" } },
}
function vexa_32_attributes_eng.getAttribute(attrID)
  return attributes[attrID]
end
return vexa_32_attributes_eng
