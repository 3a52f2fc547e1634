// The stand-in's device file (JSON; format in zusysapi_standin.h) and the filter match.
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "standin_internal.h"
#include "sysapicpp/propertyTags.h"
#include "zusysapi_standin.h"

namespace zusysapistandin {

namespace tag = zusysapi::tag;

namespace {

// Thrown by the parsers below and caught only in loadDevices, which prints the message and fails
// the load.
struct FileError {
  std::string message;
};

std::uint64_t number(const rapidjson::Value& v, const char* what) {
  if (v.IsUint64()) return v.GetUint64();
  if (v.IsInt64()) return static_cast<std::uint64_t>(v.GetInt64());
  if (v.IsBool()) return v.GetBool() ? 1 : 0;
  if (v.IsString()) {
    const char* s = v.GetString();
    char* end = nullptr;
    errno = 0;
    const bool negative = *s == '-';
    std::uint64_t n =
        negative ? static_cast<std::uint64_t>(std::strtoll(s, &end, 0)) : std::strtoull(s, &end, 0);
    // A string counts only if it is non-empty, fully consumed and in range; "" or "12abc" throws.
    if (*s && end && *end == 0 && errno == 0) return n;
  }
  throw FileError{std::string("not a number: ") + what};
}

_GUID guidFrom(const rapidjson::Value& v) {
  // The 16 hex pairs are parsed in order and copied raw into _GUID. The text is therefore the
  // struct's bytes in memory order, not the dashed GUID form.
  if (!v.IsString() || v.GetStringLength() != 32)
    throw FileError{"a 16-byte value is 32 hex digits"};
  std::uint8_t bytes[16];
  for (std::size_t i = 0; i < 16; ++i) {
    char pair[3] = {v.GetString()[2 * i], v.GetString()[2 * i + 1], 0};
    char* end = nullptr;
    bytes[i] = static_cast<std::uint8_t>(std::strtoul(pair, &end, 16));
    // A non-hex character stops strtoul early and leaves *end non-zero, which throws.
    if (*end) throw FileError{"a 16-byte value is 32 hex digits"};
  }
  _GUID g;
  std::memcpy(&g, bytes, sizeof g);
  return g;
}

// Integer types are narrowed by casts: int32 from "4294967295" becomes -1, and uint32 from
// 4294967296 becomes 0.
Value typed(const std::string& type, const rapidjson::Value& v) {
  Value out;
  if (type == "bool") {
    out.type = kmxSysTypeBool;
    out.integer = number(v, "bool") != 0;
  } else if (type == "int32") {
    out.type = kmxSysTypeInt32;
    out.integer = static_cast<std::int32_t>(number(v, "int32"));
  } else if (type == "uint32") {
    out.type = kmxSysTypeUInt32;
    out.integer = static_cast<std::uint32_t>(number(v, "uint32"));
  } else if (type == "double") {
    // Unlike the integer types, double takes only a JSON number, never a string; integer literals
    // are accepted.
    if (!v.IsNumber()) throw FileError{"double needs a number"};
    out.type = kmxSysTypeDouble;
    out.real = v.GetDouble();
  } else if (type == "guid") {
    out.type = kmxSysTypeGuid;
    out.guid = guidFrom(v);
  } else if (type == "string") {
    out.type = kmxSysTypeString;
    // A null text is a string without text. GetString reports it as S_FALSE, and matches() never
    // matches it.
    if (v.IsNull()) {
      out.hasText = false;
    } else if (v.IsString()) {
      if (!utf8ToWide(std::string(v.GetString(), v.GetStringLength()), out.text))
        throw FileError{"a text is not valid UTF-8"};
    } else {
      throw FileError{"string needs a text or null"};
    }
  } else if (type == "timestamp") {
    // Seconds are cast back to signed, so a negative count such as -5 round-trips through
    // number().
    if (!v.IsArray() || v.Size() != 2) throw FileError{"timestamp needs [fraction, seconds]"};
    out.type = kmxSysTypeTimestamp;
    out.timestamp.fraction = number(v[0], "fraction");
    out.timestamp.seconds = static_cast<std::int64_t>(number(v[1], "seconds"));
  } else {
    throw FileError{"unknown type " + type};
  }
  return out;
}

Device deviceFrom(const rapidjson::Value& d) {
  if (!d.IsObject()) throw FileError{"a device is an object"};
  Device dev;
  // Returns the member of any JSON type, or null when absent. Absent keys leave their tags unset.
  auto text = [&](const char* key) -> const rapidjson::Value* {
    auto it = d.FindMember(key);
    return it == d.MemberEnd() ? nullptr : &it->value;
  };
  if (auto* v = text("name")) {
    if (!v->IsString()) throw FileError{"name is a text"};
    // The name goes first in names, ahead of the aliases; matches() treats all of them alike.
    dev.names.emplace_back(v->GetString(), v->GetStringLength());
  }
  if (auto* v = text("aliases")) {
    if (!v->IsArray()) throw FileError{"aliases is a list of texts"};
    for (const auto& a : v->GetArray()) {
      if (!a.IsString()) throw FileError{"aliases is a list of texts"};
      dev.names.emplace_back(a.GetString(), a.GetStringLength());
    }
  }
  struct Field {
    const char* key;
    std::uint32_t tag;
    const char* type;
  };
  // Fixed keys with their tags and types. Entries under "properties" are applied later and
  // overwrite these for the same tag.
  static const Field fields[] = {
      {"present", tag::kPresent, "int32"},          {"productId", tag::kProductId, "uint32"},
      {"productCode", tag::kProductCode, "uint32"}, {"simulated", tag::kSimulated, "bool"},
      {"serial", tag::kSerialNumber, "string"},     {"chassis", tag::kAccessory, "string"},
      {"location", tag::kLocation, "guid"},         {"bus", tag::kBus, "uint32"},
      {"tieBreak", tag::kTieBreak, "bool"},
  };
  for (const Field& f : fields)
    if (auto* v = text(f.key)) dev.properties[f.tag] = typed(f.type, *v);
  if (auto* v = text("locationNumbers")) {
    if (!v->IsArray() || v->Size() != 3) throw FileError{"locationNumbers is three numbers"};
    const std::uint32_t tags[] = {tag::kLocationNumber0, tag::kLocationNumber1,
                                  tag::kLocationNumber2};
    // The three values go to kLocationNumber0, 1 and 2 in order, each as uint32.
    for (rapidjson::SizeType i = 0; i < 3; ++i) dev.properties[tags[i]] = typed("uint32", (*v)[i]);
  }
  if (auto* v = text("debugSession")) {
    if (!v->IsArray() || v->Size() != 3) throw FileError{"debugSession is three values"};
    dev.properties[tag::kDebugSession0] = typed("bool", (*v)[0]);
    dev.properties[tag::kDebugSession1] = typed("uint32", (*v)[1]);
    dev.properties[tag::kDebugSession2] = typed("bool", (*v)[2]);
  }
  if (auto* v = text("properties")) {
    if (!v->IsArray()) throw FileError{"properties is a list"};
    for (const auto& p : v->GetArray()) {
      if (!p.IsObject() || !p.HasMember("tag") || !p.HasMember("type") || !p["type"].IsString() ||
          !p.HasMember("value"))
        throw FileError{"a property is {tag, type, value}"};
      // For duplicate tags the last entry wins, including over the fixed keys above.
      dev.properties[static_cast<std::uint32_t>(number(p["tag"], "tag"))] =
          typed(p["type"].GetString(), p["value"]);
    }
  }
  if (auto* v = text("failures")) {
    if (!v->IsArray()) throw FileError{"failures is a list"};
    for (const auto& f : v->GetArray()) {
      if (!f.IsObject() || !f.HasMember("tag") || !f.HasMember("hresult"))
        throw FileError{"a failure is {tag, hresult}"};
      // The hresult goes through number(), so a hex string such as "0x80004005" works. The cast
      // then keeps the low 32 bits.
      dev.failures[static_cast<std::uint32_t>(number(f["tag"], "tag"))] =
          static_cast<HRESULT>(number(f["hresult"], "hresult"));
    }
  }
  return dev;
}

}  // namespace

// Appends to devices rather than replacing them. A device file set by the control call, even an
// empty one, takes precedence over the environment variable.
bool loadDevices(std::vector<Device>& devices) {
  std::string path;
  {
    Control& c = control();
    std::lock_guard<std::mutex> g(c.lock);
    // The path is copied under the lock, and the file is read after the lock is released.
    if (c.deviceFileSet) {
      path = c.deviceFile;
    } else if (const char* env = std::getenv(ZUSYSAPI_STANDIN_DEVICES_ENV)) {
      path = env;
    }
  }
  // No path, or a file that cannot be opened, counts as success with no devices added.
  if (path.empty()) return true;
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string content = buffer.str();
  rapidjson::Document doc;
  doc.Parse(content.c_str(), content.size());
  try {
    if (doc.HasParseError())
      throw FileError{std::string("JSON: ") + rapidjson::GetParseError_En(doc.GetParseError())};
    if (!doc.IsObject() || !doc.HasMember("devices") || !doc["devices"].IsArray())
      throw FileError{"the file is {\"devices\": [...]}"};
    // If a later device throws, the devices already appended stay in the vector while false is
    // returned.
    for (const auto& d : doc["devices"].GetArray()) devices.push_back(deviceFrom(d));
  } catch (const FileError& e) {
    std::fprintf(stderr, "zusysapi stand-in: %s: %s\n", path.c_str(), e.message.c_str());
    return false;
  }
  return true;
}

// Every filter pair must match; an empty filter matches any device. Name tags compare against the
// name and all aliases. Other tags need a string property with text, converted to UTF-8 and
// compared ignoring ASCII case only. Non-string properties never match.
bool matches(const Device& dev, const std::vector<std::pair<std::uint32_t, std::string>>& filter) {
  for (const auto& [tag, wanted] : filter) {
    bool ok = false;
    if (tag == tag::kResourceName || tag == tag::kExpertResourceName) {
      for (const std::string& name : dev.names) ok = ok || equalsIgnoringAsciiCase(name, wanted);
    } else {
      auto it = dev.properties.find(tag);
      if (it != dev.properties.end() && it->second.type == kmxSysTypeString && it->second.hasText) {
        ok = equalsIgnoringAsciiCase(wideToUtf8(it->second.text), wanted);
      }
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace zusysapistandin
