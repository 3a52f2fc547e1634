-- The attribute table used when no driver table can be loaded: it knows no attribute.
local zumxl_defaultAttrTable = {}

zumxl_defaultAttrTable.encoding = "utf-8"

function zumxl_defaultAttrTable.getAttribute(attrID)
  return nil
end

return zumxl_defaultAttrTable
