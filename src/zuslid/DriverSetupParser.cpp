/*
 * Keeps a list of keyword entries with values: addKeyword registers keywords with empty values,
 * parse fills them from "tag:value;" text, and the getters read them through lookup. An empty
 * value stands for "absent", so found is true only for a non-empty value. Reading any keyword
 * requires a parse that has completed, and a non-strict parse may add entries for unregistered
 * tags. getDriverSetup and getLanguage work on a whole option string and use neither the keyword
 * list nor the parse.
 */
#include "zuslid/DriverSetupParser.h"

#include <cstring>

#include "foundation/StatusCodes.h"
#include "foundation/flavour.h"
#include "zuslid/utilities/failure.h"
#include "zusstutf8/utf8CaseInsensitiveCompare.h"

namespace zuslid {
namespace {

using failure::Item;

// __LINE__ gives each location record the line where it is defined, so every check below gets a
// record of its own.
#define ZUSLID_LOCATION(name, constant) \
  const zuerr::SourceLocation name =    \
      ZUERR_SOURCE_LOCATION("zuslid/DriverSetupParser", __LINE__, constant)

ZUSLID_LOCATION(kKeywordEmpty, zuapalerr_softwareFaultAPALInternalUseOnly);
ZUSLID_LOCATION(kKeywordRepeated, zuapalerr_softwareFaultAPALInternalUseOnly);
ZUSLID_LOCATION(kNoKeywords, zuapalerr_softwareFaultAPALInternalUseOnly);
ZUSLID_LOCATION(kNotParsed, zuapalerr_softwareFaultAPALInternalUseOnly);
ZUSLID_LOCATION(kUnknownKeyword, zuapalerr_softwareFaultAPALInternalUseOnly);
ZUSLID_LOCATION(kKeywordArrayFull, zuapalerr_memoryFull);
ZUSLID_LOCATION(kContainsEqual, ivierrors::ERR_BAD_OPTION_VALUE);
ZUSLID_LOCATION(kNoColon, ivierrors::ERR_BAD_OPTION_VALUE);
ZUSLID_LOCATION(kMissingTag, ivierrors::ERR_BAD_OPTION_VALUE);
ZUSLID_LOCATION(kMissingValue, ivierrors::ERR_BAD_OPTION_VALUE);
ZUSLID_LOCATION(kRepeatedTag, ivierrors::ERR_BAD_OPTION_VALUE);
ZUSLID_LOCATION(kInvalidTag, ivierrors::ERR_BAD_OPTION_VALUE);
ZUSLID_LOCATION(kNotNumber, ivierrors::ERR_BAD_OPTION_VALUE);
ZUSLID_LOCATION(kNotBoolean, ivierrors::ERR_BAD_OPTION_VALUE);
ZUSLID_LOCATION(kBadBehavior, ivierrors::ERR_BAD_OPTION_VALUE);

#undef ZUSLID_LOCATION

const std::size_t npos = String::npos;

// Compares exactly a.length() and b.length() bytes as UTF-8, ignoring case, so neither string
// needs a terminating NUL.
inline bool equalIgnoringCase(const String& a, const String& b) {
  const char* pa = a.data();
  const char* pb = b.data();
  return utf8CaseInsensitiveCompare(pa, pa + a.length(), pb, pb + b.length()) == 0;
}

// Returns npos when the byte is absent or when from lies at or beyond the end.
inline std::size_t findByte(const String& text, char byte, std::size_t from) {
  const char* data = text.data();
  for (std::size_t i = from; i < text.length(); ++i)
    if (data[i] == byte) return i;
  return npos;
}

// Copies text, cut to size - 1 bytes, with a NUL into buffer.
void copyCut(const String& text, char* buffer, std::size_t size) {
  // The copy is cut so the NUL still fits. A 20-byte text in a 16-byte buffer keeps 15 bytes and
  // the NUL.
  const std::size_t length = text.length() < size - 1 ? text.length() : size - 1;
  std::memcpy(buffer, text.data(), length);
  buffer[length] = 0;
}

// A name's index in its array is the value getBehavior returns, and it matches the enum constants
// in the header.
const char* const kAutoCloseNames[] = {"Never", "SameProcess", "AnyProcess"};
const char* const kCoexistenceNames[] = {"RespectAutoCloseBehavior",
                                         "AllowSessionOverlapSameProcess"};

}  // namespace

// Linear search that ignores case and returns the first match. Keywords are kept unique, so there
// is at most one match.
DriverSetupParser::Keyword* DriverSetupParser::find(const String& tag) {
  for (Keyword& entry : keywords_)
    if (equalIgnoringCase(entry.keyword, tag)) return &entry;
  return nullptr;
}

bool DriverSetupParser::append(const String& keyword, const String& value, zuerr::Status& status) {
  if (status.code < 0) return false;
  Keyword entry;
  entry.keyword.assign(keyword.data(), keyword.length(), status);
  entry.value.assign(value.data(), value.length(), status);
  // A single check after both copies catches a failure of either one.
  if (status.code < 0) return false;
  // The array's own failure is reported with this parser's record.
  zuerr::Status growth;
  if (!keywords_.push_back(std::move(entry), growth)) {
    failure::set(status, zuapalerr_memoryFull, kKeywordArrayFull);
    return false;
  }
  return true;
}

void DriverSetupParser::addKeyword(const char* keyword, zuerr::Status& status) {
  if (status.code < 0) return;
  if (keyword == nullptr || keyword[0] == 0) {
    failure::set(status, zuapalerr_softwareFaultAPALInternalUseOnly, kKeywordEmpty);
    return;
  }
  String name;
  name.assign(keyword, std::strlen(keyword), status);
  // The keyword is trimmed before the repeat check. Since find ignores case, " Model " and "model"
  // count as the same keyword.
  trim(name, status);
  if (status.code < 0) return;
  if (find(name) != nullptr) {
    failure::set(status, zuapalerr_softwareFaultAPALInternalUseOnly, kKeywordRepeated);
    return;
  }
  // A new keyword starts with an empty value, which reads as "not found" until a parse fills it.
  append(name, String(), status);
}

void DriverSetupParser::parse(const char* setup, zuerr::Status& status) {
  // The one-argument parse is the strict one.
  parse(setup, true, status);
}

void DriverSetupParser::parse(const char* setup, bool strict, zuerr::Status& status) {
  if (status.code < 0) return;
  String text;
  // A null setup is treated like an empty one.
  if (setup != nullptr) text.assign(setup, std::strlen(setup), status);
  trim(text, status);
  if (status.code < 0) return;
  // A blank setup still counts as parsed, so later getters report "not found" rather than failing.
  if (text.length() == 0) {
    parsed_ = true;
    return;
  }
  if (strict && keywords_.empty()) {
    failure::set(status, zuapalerr_softwareFaultAPALInternalUseOnly, kNoKeywords);
    return;
  }
  // Any '=' refuses the text. A whole option string such as "DriverSetup=Model:X" is not a
  // DriverSetup value; getDriverSetup extracts the value from one.
  if (findByte(text, '=', 0) != npos) {
    failure::set(status, ivierrors::ERR_BAD_OPTION_VALUE, kContainsEqual, Item::elaboration,
                 "kSidlSetupContainsEqual");
    return;
  }
  // Without any ':' there is not even one entry, so the text is refused before the loop.
  if (findByte(text, ':', 0) == npos) {
    failure::set(status, ivierrors::ERR_BAD_OPTION_VALUE, kNoColon, Item::elaboration,
                 "kSidlSetupNotParsed");
    return;
  }

  const std::size_t end = text.length();
  std::size_t position = 0;
  String tag;
  String value;
  while (position < end) {
    // A token read that fails has already set its own record; the first failure stays.
    if (!readToken(text, position, end, ':', tag, status)) {
      failure::set(status, ivierrors::ERR_BAD_OPTION_VALUE, kMissingTag);
      return;
    }
    if (!readToken(text, position, end, ';', value, status)) {
      failure::set(status, ivierrors::ERR_BAD_OPTION_VALUE, kMissingValue);
      return;
    }
    // A registered keyword whose value is still empty takes the parsed value. If it already has a
    // value, the tag counts as a repeat, whether that value came from this parse or an earlier
    // one.
    Keyword* keyword = find(tag);
    if (keyword != nullptr) {
      if (keyword->value.length() != 0) {
        failure::set(status, ivierrors::ERR_BAD_OPTION_VALUE, kRepeatedTag, Item::usage,
                     "kSidlRepeatedTag", tag.data());
        return;
      }
      keyword->value.assign(value.data(), value.length(), status);
      if (status.code < 0) return;
    } else if (strict) {
      failure::set(status, ivierrors::ERR_BAD_OPTION_VALUE, kInvalidTag, Item::usage,
                   "kSidlInvalidTag", tag.data());
      return;
    } else if (!append(tag, value, status)) {
      return;
    }
  }
  // parsed_ is set only when the whole text has been read. Values assigned before a failing entry
  // stay assigned.
  parsed_ = true;
}

const String* DriverSetupParser::lookup(const char* tag, bool& found, zuerr::Status& status) {
  found = false;
  if (status.code < 0) return nullptr;
  // Reading any keyword requires a parse that has completed.
  if (!parsed_) {
    failure::set(status, zuapalerr_softwareFaultAPALInternalUseOnly, kNotParsed);
    return nullptr;
  }
  String name;
  // A null tag is looked up as the empty name.
  if (tag != nullptr) name.assign(tag, std::strlen(tag), status);
  trim(name, status);
  if (status.code < 0) return nullptr;
  const Keyword* keyword = find(name);
  // A tag that was never registered is a software fault, unlike a registered keyword that simply
  // has no value.
  if (keyword == nullptr) {
    failure::set(status, zuapalerr_softwareFaultAPALInternalUseOnly, kUnknownKeyword);
    return nullptr;
  }
  // The value is returned even when it is empty, so callers can tell "registered but absent" from
  // a failure, which returns null.
  found = keyword->value.length() != 0;
  return &keyword->value;
}

std::int32_t DriverSetupParser::getString(const char* tag, char* buffer, std::int32_t bufferSize,
                                          bool* found, zuerr::Status& status) {
  *found = false;
  bool present = false;
  const String* value = lookup(tag, present, status);
  if (value == nullptr) return 0;
  *found = present;
  const std::size_t length = value->length();
  // For the value "ABC", a bufferSize of 4 copies it and returns 3, while a bufferSize of 3 copies
  // nothing and returns 4. An absent value always returns 1.
  if (present && bufferSize > 0 && length < static_cast<std::size_t>(bufferSize)) {
    std::memcpy(buffer, value->data(), length);
    buffer[length] = 0;
    return static_cast<std::int32_t>(length);
  }
  return static_cast<std::int32_t>(length + 1);
}

template <typename T, typename Convert>
void DriverSetupParser::getNumber(const char* tag, T* value, bool* found, const char* usage,
                                  Convert convert, zuerr::Status& status) {
  *found = false;
  *value = 0;
  bool present = false;
  const String* text = lookup(tag, present, status);
  // *found becomes true as soon as a value is present, even if the conversion then fails.
  if (text == nullptr || !present) return;
  *found = true;
  *value = convert(*text, status);
  if (status.code < 0) {
    // The conversion's bare failure is replaced by one that names the value.
    const zuerr::Status fresh;
    // The status is reset, so only the record naming the value stays.
    status.assign(fresh);
    // A null usage marks the boolean read and selects the boolean record and usage key.
    failure::set(status, ivierrors::ERR_BAD_OPTION_VALUE,
                 usage == nullptr ? kNotBoolean : kNotNumber, Item::usage,
                 usage == nullptr ? "kSidlNotBoolean" : usage, text->data());
  }
}

// All four integer getters share the usage key and differ only in the converter.
void DriverSetupParser::getInt64(const char* tag, std::int64_t* value, bool* found,
                                 zuerr::Status& status) {
  getNumber(tag, value, found, "kSidlNotInteger", toInt64, status);
}

void DriverSetupParser::getUInt64(const char* tag, std::uint64_t* value, bool* found,
                                  zuerr::Status& status) {
  getNumber(tag, value, found, "kSidlNotInteger", toUInt64, status);
}

void DriverSetupParser::getInt32(const char* tag, std::int32_t* value, bool* found,
                                 zuerr::Status& status) {
  getNumber(tag, value, found, "kSidlNotInteger", toInt32, status);
}

void DriverSetupParser::getUInt32(const char* tag, std::uint32_t* value, bool* found,
                                  zuerr::Status& status) {
  getNumber(tag, value, found, "kSidlNotInteger", toUInt32, status);
}

void DriverSetupParser::getBool(const char* tag, bool* value, bool* found, zuerr::Status& status) {
  getNumber(tag, value, found, nullptr, toBool, status);
}

void DriverSetupParser::getBehavior(const char* tag, std::int32_t* value, bool* found,
                                    const char* const* names, std::int32_t count,
                                    std::int32_t defaultValue, const char* usage,
                                    zuerr::Status& status) {
  // The outputs are left untouched when the status already holds an error.
  if (status.code < 0) return;
  *found = false;
  *value = defaultValue;
  bool present = false;
  const String* text = lookup(tag, present, status);
  if (text == nullptr || !present) return;
  *found = true;
  for (std::int32_t i = 0; i < count; ++i) {
    if (text->compareIgnoreCase(names[i]) == 0) {
      *value = i;
      return;
    }
  }
  // When no name matches, *found stays true and *value keeps the default. A value of "Sometimes"
  // refuses, and *value stays at the default.
  failure::set(status, ivierrors::ERR_BAD_OPTION_VALUE, kBadBehavior, Item::usage, usage,
               text->data());
}

void DriverSetupParser::getAutoCloseBehavior(const char* tag, std::int32_t* value, bool* found,
                                             zuerr::Status& status) {
  // The count 3 is the length of kAutoCloseNames; names beyond count are never compared.
  getBehavior(tag, value, found, kAutoCloseNames, 3, kAutoCloseSameProcess,
              "Invalid value for AutoCloseBehavior", status);
}

void DriverSetupParser::getCoexistenceBehavior(const char* tag, std::int32_t* value, bool* found,
                                               zuerr::Status& status) {
  getBehavior(tag, value, found, kCoexistenceNames, 2, kCoexistenceRespectAutoCloseBehavior,
              "Invalid value for CoexistenceBehavior", status);
}

void DriverSetupParser::getDriverSetup(const char* optionString, String& setup,
                                       zuerr::Status& status) {
  if (status.code < 0) return;
  String text;
  if (optionString != nullptr) text.assign(optionString, std::strlen(optionString), status);
  trim(text, status);
  // A blank option string leaves setup unchanged.
  if (status.code < 0 || text.length() == 0) return;
  // Without any '=' the text is taken to be the DriverSetup value itself: "Model:X" gives
  // "Model:X".
  if (findByte(text, '=', 0) == npos) {
    setup.assign(text.data(), text.length(), status);
    return;
  }
  // Only the first occurrence of the keyword is used. An option string without it leaves setup
  // unchanged.
  const std::size_t keyword = text.findIgnoreCase("DriverSetup", 0);
  if (keyword == npos) return;
  const std::size_t equal = findByte(text, '=', keyword);
  if (equal == npos) return;
  // The value runs from just after the '=' to the next comma, untrimmed. "Simulate=1,
  // DriverSetup=Model:X; Trace:1, Cache=0" gives "Model:X; Trace:1".
  std::size_t stop = findByte(text, ',', equal + 1);
  if (stop == npos) stop = text.length();
  setup.assign(text.data() + equal + 1, stop - equal - 1, status);
}

void DriverSetupParser::getLanguage(const char* optionString, String& language,
                                    String* optionStringOut, zuerr::Status& status) {
  if (status.code < 0) return;
  // language is always emptied first. A null option string also empties the option output.
  language.erase(0, language.length());
  if (optionString == nullptr) {
    if (optionStringOut != nullptr) optionStringOut->erase(0, optionStringOut->length());
    return;
  }

  String setup;
  getDriverSetup(optionString, setup, status);
  trim(setup, status);
  if (status.code < 0) return;

  static const char kLanguage[] = "Language";
  const std::size_t kLanguageLength = sizeof(kLanguage) - 1;
  const char* data = setup.data();
  const std::size_t length = setup.length();
  bool haveLanguage = false;
  bool onlyEntry = false;
  // Only the first occurrence is considered.
  const std::size_t at = setup.findIgnoreCase(kLanguage, 0);
  if (at != npos) {
    // "Language" counts as a tag only at the very start, or when nothing but blanks and semicolons
    // stand between it and the ';' before it. In "Model:X; Language:en" the scan from index 9
    // stops after the ';' at 7, and only a blank lies between, so it is a tag. In
    // "Model:XLanguage:en" no ';' is found, so it is not.
    bool isTag = at == 0;
    if (!isTag) {
      std::size_t semicolon = at;
      while (semicolon > 0 && data[semicolon - 1] != ';') --semicolon;
      if (semicolon > 0) {
        isTag = true;
        for (std::size_t i = semicolon; i < at; ++i)
          if (data[i] != ' ' && data[i] != ';') isTag = false;
      }
    }
    if (isTag) {
      std::size_t colon = at + kLanguageLength;
      while (colon < length && data[colon] == ' ') ++colon;
      // The colon may follow blanks and must have at least one character after it, so a trailing
      // "Language:" yields nothing.
      if (colon + 1 < length && data[colon] == ':') {
        const std::size_t semicolon = findByte(setup, ';', colon + 1);
        const std::size_t valueEnd = semicolon == npos ? length : semicolon;
        language.assign(data + colon + 1, valueEnd - colon - 1, status);
        trim(language, status);
        if (status.code < 0) return;
        haveLanguage = true;
        // onlyEntry holds when Language is the first entry and nothing but an optional final ';'
        // follows its value: true for "Language:en;", false for "Language:en; Model:X".
        onlyEntry = at == 0 && (semicolon == npos || semicolon + 1 == length);
      }
    }
  }
  // When no option output is wanted, only the language is returned.
  if (optionStringOut == nullptr) return;

  String out;
  out.assign(optionString, std::strlen(optionString), status);
  trim(out, status);
  if (status.code < 0) return;
  if (haveLanguage) {
    // If Language was the only entry, the whole DriverSetup clause is removed. When the option
    // string has no "DriverSetup" keyword at all (the whole text was the value), start stays 0 and
    // everything up to the first comma goes: "Language:en" leaves "".
    if (onlyEntry) {
      // The whole DriverSetup clause goes, with the comma that follows it.
      std::size_t start = out.findIgnoreCase("DriverSetup", 0);
      if (start == npos) start = 0;
      const std::size_t comma = findByte(out, ',', start);
      out.erase(start, comma == npos ? out.length() - start : comma - start + 1);
    } else {
      // Otherwise the first "Language" in the option string is removed, up to and including its
      // ';' when that ';' comes before the next comma, and otherwise up to the comma or the end.
      // "DriverSetup=Language:en; Model:X" becomes "DriverSetup= Model:X".
      const std::size_t start = out.findIgnoreCase(kLanguage, 0);
      if (start != npos) {
        const std::size_t semicolon = findByte(out, ';', start);
        const std::size_t comma = findByte(out, ',', start);
        const std::size_t valueEnd = comma == npos ? out.length() : comma;
        if (semicolon != npos && semicolon < valueEnd)
          out.erase(start, semicolon - start + 1);
        else
          out.erase(start, valueEnd - start);
      }
    }
  }
  optionStringOut->assign(out.data(), out.length(), status);
}

void DriverSetupParser::getLanguage(const char* optionString, char* language, char* optionStringOut,
                                    zuerr::Status& status) {
  String languageText;
  String optionText;
  // The option text is built only when the caller gives an output buffer.
  getLanguage(optionString, languageText, optionStringOut == nullptr ? nullptr : &optionText,
              status);
  // The sizes are the buffer sizes the header requires, so at most 15 and 511 bytes are kept
  // before the NUL.
  if (language != nullptr) copyCut(languageText, language, 16);
  if (optionStringOut != nullptr) copyCut(optionText, optionStringOut, 512);
}

}  // namespace zuslid
