-- Language names: the three-letter codes of the translator and the directory names of the
-- error-text files. "zzz" is the code of an unknown language.
zumxl_utilities = {}

local shortToLong = {
  eng = "English",
  jpn = "Japanese",
  chs = "ChineseS",
  fra = "French",
  deu = "German",
  kor = "Korean",
  zzz = "Zzzzzzz",
}

local longToShort = {
  English = "eng",
  Japanese = "jpn",
  ChineseS = "chs",
  French = "fra",
  German = "deu",
  Korean = "kor",
}

function zumxl_utilities.convertLangShortToLong(shortname)
  return shortToLong[shortname]
end

function zumxl_utilities.convertLangLongToShort(longname)
  return longToShort[longname]
end
