-- The driver's translator module: the description of a status code in a language, and the
-- display items of a status payload in the json1 format.
local cjson = require("cjson")
require("zumxl_utilities")

-- What a translation's later levels reuse of the earlier ones; loaded when first needed.
local levels = nil

local mxlator = {}

-- Indexed by language + 1 and by development environment + 1.
mxlator.ThreeLetterLngStrings = { "eng", "fra", "deu", "jpn", "kor", "chs" }
mxlator.Ades = { "none", "qv", "kelmor", "atelier" }

local kUnsupportedFormat = -52029
local kNotFound = "Error description not found"

-- Usage keys whose value is an attribute identifier.
local attributeUsages = {
  kUsageTypeAttributeId = true,
  kUsageTypeAttributeIdentifier = true,
  kUsageTypeAffectedAttribute = true,
  kUsageTypeConflictingAttr = true,
  kUsageTypeConflictingProperty = true,
  kUsageTypeUnspecifiedProperty = true,
}

local function languageCode(lang)
  return mxlator.ThreeLetterLngStrings[lang + 1] or "zzz"
end

-- Names that failed to load in this state: each nested level of a translation asks again, and a
-- failed require costs far more than a hit.
local unloadable = {}

-- A table module by name, or nil when it cannot be loaded. With both search paths empty, require
-- finds only what is loaded or preloaded; asking it anyway would only build its error message.
local function loadTable(name)
  if package.loaded[name] == nil and package.preload[name] == nil and
      (unloadable[name] or (package.path == "" and package.cpath == "")) then
    return nil
  end
  local ok, module = pcall(require, name)
  if ok and type(module) == "table" then
    return module
  end
  unloadable[name] = true
  return nil
end

local function checkEncoding(tbl)
  assert(tbl.encoding == "utf-8", "Unsupported encoding")
end

-- A description from a protected search, converted for the language; nil when none. The finders
-- answer nil where the utility functions would raise, so that a directory missing at every level
-- of a translation costs no error message.
local function search(finder, lang, ...)
  local ok, text = pcall(finder, ...)
  if ok and text ~= nil then
    return zuxlatorluautils.mbsToUtf8(lang, text)
  end
  return nil
end

function mxlator.getStaticDesc(code, lang, ade)
  local separator = string.sub(package.config, 1, 1)
  local lng = languageCode(lang)
  local langDir = zumxl_utilities.convertLangShortToLong(lng)
  local settings = zuxlatorlua_settings
  local sharedDir = zuxlatorluautils.expandPath(zuxlatorlua_name, settings["zuSharedErrorsDir"])

  code = zumxl_unmapErrorCode(code)

  local desc = nil
  local errors = loadTable("errors_" .. lng)
  if errors == nil and lng ~= "eng" then
    errors = loadTable("errors_eng")
  end
  if errors ~= nil then
    checkEncoding(errors)
    desc = errors.getString(code)
  end

  levels = levels or require("zuxlatorlua_levels")
  local driverName = settings["driverName"]
  if desc == nil and settings["MIErrorsDir"] ~= nil and driverName ~= nil then
    local driverDir = zuxlatorluautils.expandPath(zuxlatorlua_name, settings["MIErrorsDir"]) ..
                          separator .. driverName .. separator
    desc = search(levels.findInDir, lang, driverDir .. langDir, code)
    if desc == nil and langDir ~= "English" then
      desc = search(levels.findInDir, 0, driverDir .. "English", code)
    end
  end
  if desc == nil then
    desc = search(levels.findInErrorsDir, lang, sharedDir, code, lang)
  end
  if desc == nil then
    desc = search(levels.findInErrorsDir, 0, sharedDir, code, 0)
  end
  return desc or kNotFound
end

-- Tells whether cjson encodes a payload's table again; loaded when first needed.
local encodable = nil

-- debugItemsRead is false when the caller never reads the "debug" items of the document.
function mxlator.getDynamicDesc(errjson, lang, ade, format, debugItemsRead)
  if format ~= "json1" then
    return kUnsupportedFormat
  end
  -- A caller that does not read the debug items gets the document without them, unless building
  -- them could fail, which would fail the whole description, or make the document unreadable.
  -- Asked before decoding: the nested errors filed from a text that passes pass too.
  local leaveOutDebug = false
  if debugItemsRead == false then
    encodable = encodable or require("zuxlatorlua_encodable")
    leaveOutDebug = encodable(errjson, cjson.encode_max_depth())
  end
  -- One translation lays out a payload and then, level by level, the nested errors inside it,
  -- each from its own text. The helpers decode the payload once and hand each level its table;
  -- they are loaded with the first payload that has nested errors.
  local err
  if levels ~= nil then
    err = levels.decode(errjson)
  else
    err = cjson.decode(errjson)
    if type(err) == "table" and type(err["nested_error"]) == "table" then
      levels = require("zuxlatorlua_levels")
      levels.remember(errjson, err)
    end
  end
  local lng = languageCode(lang)
  local adeName = mxlator.Ades[ade + 1]
  local settings = zuxlatorlua_settings
  local internalError = ""

  -- Attribute table: the first that loads. An environment without a name has no suffixed table.
  local attrTable, lastTried = nil, nil
  local function try(name)
    lastTried = name
    attrTable = loadTable(name)
    return attrTable
  end
  local driverName = settings["driverName"]
  if driverName ~= nil then
    local prefix = driverName .. "_attributes_"
    if ade ~= 0 and adeName ~= nil then
      if not try(prefix .. lng .. "_" .. adeName) and lng ~= "eng" then
        try(prefix .. "eng_" .. adeName)
      end
    end
    if not attrTable then
      try(prefix .. lng)
    end
    if not attrTable and lng ~= "eng" then
      try(prefix .. "eng")
    end
  end
  if not attrTable then
    try("zumxl_defaultAttrTable")
  end
  if not attrTable then
    internalError = internalError .. "Cannot load " .. lastTried .. "\n"
  end

  local terms = loadTable("commonTerms_" .. lng)
  if terms == nil and lng ~= "eng" then
    terms = loadTable("commonTerms_eng")
  end

  local function term(key)
    if terms == nil then
      return key
    end
    checkEncoding(terms)
    local text = terms.getString(key)
    if text == nil then
      return key
    end
    return text
  end

  local function attribute(value)
    local id = string.format("%08X", tonumber(value))
    if attrTable ~= nil then
      checkEncoding(attrTable)
      local row = attrTable.getAttribute(id)
      if row ~= nil then
        return row
      end
    end
    return { shortName = "0x" .. id, enums = {} }
  end

  -- Applies convert to a scalar, or to every element of an array.
  local function map(value, convert)
    if type(value) == "table" then
      local out = {}
      for i, element in ipairs(value) do
        out[i] = convert(element)
      end
      return out
    end
    return convert(value)
  end

  local dynamic = {}
  local info = err["translator_info"]
  local ordered = type(info) == "table" and info["ordered_data"] or nil
  if type(ordered) == "table" then
    for _, item in ipairs(ordered) do
      local kind = type(item) == "table" and item["type"] or nil
      if kind == "usage" then
        local usage = item["usage"]
        local out = { type = "usage", key = term(usage) }
        local valueType = item["value_type"]
        if type(valueType) ~= "table" then
          local isAttribute = attributeUsages[usage]
          out.value = map(item["value"], function(v)
            if isAttribute then
              local row = attribute(v)
              if row.shortName ~= nil then
                return row.shortName
              end
            end
            return tostring(v)
          end)
        elseif valueType["type"] == "enum" then
          local row = attribute(valueType["id"])
          local enums = row.enums or {}
          out.value = map(item["value"], function(v)
            local text = tostring(v)
            return enums[text] or text
          end)
        end
        dynamic[#dynamic + 1] = out
      elseif kind == "elaboration" then
        dynamic[#dynamic + 1] = { type = "elaboration", value = term(item["usage"]) }
      elseif kind == "header" then
        dynamic[#dynamic + 1] = { type = "header", value = term(item["usage"]) }
      elseif kind == "empty" then
        dynamic[#dynamic + 1] = { type = "empty" }
      end
    end
  end

  if leaveOutDebug then
    return cjson.encode({ dynamic = dynamic })
  end

  local debugItems = {}
  local function addDebug(key, value)
    debugItems[#debugItems + 1] = { type = "usage", key = key, value = value }
  end
  if err["component"] ~= nil then
    addDebug("Component", err["component"])
  end
  if err["file"] ~= nil then
    addDebug("File", err["file"])
  end
  if err["line"] ~= nil then
    addDebug("Line", tostring(err["line"]))
  end
  if internalError ~= "" then
    addDebug("internal_error_string", internalError)
  end
  err["translator_info"] = nil
  err["component"] = nil
  err["file"] = nil
  err["line"] = nil
  if levels ~= nil then
    addDebug("rest_of_input_json", levels.encode(err))
  else
    addDebug("rest_of_input_json", cjson.encode(err))
  end

  return cjson.encode({ dynamic = dynamic, debug = debugItems })
end

return mxlator
