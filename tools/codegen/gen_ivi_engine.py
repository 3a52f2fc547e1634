"""Generates the IVI engine's C header and the export layer of its stand-in from api/ivi_engine.api.

    gen_ivi_engine.py header  TABLE TEMPLATE OUT_HEADER CONSTANTS CATALOGUE
    gen_ivi_engine.py standin TABLE OUT_DIR

"header" fills the template (tools/codegen/ivi/ivi_engine.h.in) with the callback types, one
prototype per engine function, and the inherent attributes and status codes of CONSTANTS
(api/ivi_constants.api, which refers to the attribute catalogue CATALOGUE; see iviconstants.py). "standin" writes, for platform/ivi:
  ivi_standin_exports.cpp  the exported entry points: each counts its call, answers a result that a
                           test forced, or runs the stand-in's implementation;
  ivi_standin_impl.h       the implementation functions (namespace ivistandin::impl);
  ivi_standin_defaults.cpp weak implementations answering "function not supported", replaced by the
                           hand-written ones at link time;
  libivi.map               the linker version script: exactly the engine's names, plus the test
                           control surface ivistandin_*.

Both modes check the table first: 234 distinct names with bind=0..233 in row order, and the
wrapper's 232 functions (those with a slot) numbered 0..231 in the same order.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import apitable  # noqa: E402
import iviconstants  # noqa: E402

FUNCTIONS = 234
SLOTTED = 232
TABLE = "ivi_engine"
CATEGORIES = ("checked", "forwarder", "string", "unslotted")
TYPES = ("ViInt32", "ViInt64", "ViReal64", "ViString", "ViBoolean", "ViSession", "ViAddr")


def load(path):
    try:
        rows = apitable.read_functions(path)
    except apitable.TableError as e:
        apitable.fail(str(e))
    apitable.check_count(rows, FUNCTIONS, TABLE, path)
    apitable.check_unique(rows, lambda r: r.name, TABLE, path)
    slotted = []
    for i, r in enumerate(rows):
        if r.attrs.get("bind") != str(i):
            apitable.fail("%s: table '%s' row %s (%s) has bind=%s, expected bind=%d"
                          % (path, TABLE, r.where, r.name, r.attrs.get("bind"), i))
        cat = r.attrs.get("cat")
        if cat not in CATEGORIES:
            apitable.fail("%s: %s has cat=%s, expected one of %s" % (path, r.where, cat, ", ".join(CATEGORIES)))
        has_vi = bool(r.params) and r.params[0].ctype == "ViSession" and r.params[0].name == "vi"
        if has_vi == bool(r.attrs.get("nosession")):
            apitable.fail("%s: %s: the nosession flag disagrees with the first parameter" % (path, r.where))
        if "slot" in r.attrs:
            if cat == "unslotted":
                apitable.fail("%s: %s: an unslotted row has a slot" % (path, r.where))
            slotted.append(r)
        elif cat != "unslotted":
            apitable.fail("%s: %s: a row without a slot must be cat=unslotted" % (path, r.where))
    if len(slotted) != SLOTTED:
        apitable.fail("%s: table '%s' has %d rows with a slot (the wrapper's functions), expected %d of its %d"
                      % (path, TABLE, len(slotted), SLOTTED, FUNCTIONS))
    for i, r in enumerate(slotted):
        if r.attrs["slot"] != str(i):
            apitable.fail("%s: table '%s' row %s (%s) has slot=%s, expected slot=%d (the %d slotted rows in row order)"
                          % (path, TABLE, r.where, r.name, r.attrs["slot"], i, SLOTTED))
    return rows


def callback_types():
    value = {t: ("ViConstString" if t == "ViString" else t) for t in TYPES}
    out = []
    for t in TYPES:
        v = value[t]
        if t == "ViString":
            # A string read callback hands its text to the engine with Ivi_SetValInStringCallback.
            out.append("typedef ViStatus (*IviRead%sCallback)(ViSession vi, ViSession io, ViConstString channelName,\n"
                       "                                        ViAttr attributeId, const ViConstString cacheValue);" % t)
        else:
            out.append("typedef ViStatus (*IviRead%sCallback)(ViSession vi, ViSession io, ViConstString channelName,\n"
                       "                                        ViAttr attributeId, %s *value);" % (t, t))
        out.append("typedef ViStatus (*IviWrite%sCallback)(ViSession vi, ViSession io, ViConstString channelName,\n"
                   "                                         ViAttr attributeId, %s value);" % (t, v))
        out.append("typedef ViStatus (*IviCheck%sCallback)(ViSession vi, ViConstString channelName, ViAttr attributeId,\n"
                   "                                         %s value);" % (t, v))
        if t == "ViString":
            out.append("typedef ViStatus (*IviCoerce%sCallback)(ViSession vi, ViConstString channelName, ViAttr attributeId,\n"
                       "                                          ViConstString value);" % t)
        else:
            out.append("typedef ViStatus (*IviCoerce%sCallback)(ViSession vi, ViConstString channelName, ViAttr attributeId,\n"
                       "                                          %s value, %s *coercedValue);" % (t, t, t))
        out.append("typedef ViStatus (*IviCompare%sCallback)(ViSession vi, ViAttr attributeId, %s coercedNewValue,\n"
                   "                                           %s cacheValue, ViInt32 *result);" % (t, v, v))
    return "\n".join(out)


def header(rows, template_path, out_path, constants):
    with open(template_path, encoding="utf-8") as f:
        text = f.read()
    attributes, statuses = constants
    for marker, value in (("@INHERENT_ATTRIBUTES@", iviconstants.engine_attribute_defines(attributes)),
                          ("@STATUS_CODES@", iviconstants.engine_status_defines(statuses))):
        if marker not in text:
            apitable.fail("%s: marker %s is missing" % (template_path, marker))
        text = text.replace(marker, value)
    protos = []
    for r in rows:
        where = "slot %s, " % r.attrs["slot"] if "slot" in r.attrs else ""
        protos.append("/* bind %s, %s%s */\n%s;" % (r.attrs["bind"], where, r.attrs["cat"], r.prototype()))
    for marker in ("@CALLBACK_TYPES@", "@PROTOTYPES@"):
        if marker not in text:
            apitable.fail("%s: marker %s is missing" % (template_path, marker))
    text = text.replace("@CALLBACK_TYPES@", callback_types())
    text = text.replace("@PROTOTYPES@", "\n\n".join(protos))
    text = text.replace("@FUNCTION_COUNT@", str(FUNCTIONS)).replace("@SLOT_COUNT@", str(SLOTTED))
    apitable.write_if_changed(out_path, text)


def arg_names(r):
    return ", ".join(p.name for p in r.params)


def standin(rows, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    note = "/* Generated by tools/codegen/gen_ivi_engine.py from api/ivi_engine.api. Do not edit. */\n"

    impl = [note, "#ifndef IVI_STANDIN_IMPL_H", "#define IVI_STANDIN_IMPL_H", "",
            '#include "ivi_engine.h"', "", "namespace ivistandin {", "",
            "// Index of each engine function in binding order (the control surface counts by it).",
            "enum class Fn : int {"]
    impl += ["    %s = %s," % (r.name, r.attrs["bind"]) for r in rows]
    impl += ["};", "constexpr int kFunctionCount = %d;" % FUNCTIONS,
             "extern const char *const kFunctionNames[kFunctionCount];", "", "namespace impl {"]
    impl += ["%s;" % r.prototype() for r in rows]
    impl += ["}  // namespace impl", "}  // namespace ivistandin", "", "#endif", ""]
    apitable.write_if_changed(os.path.join(out_dir, "ivi_standin_impl.h"), "\n".join(impl))

    exp = [note, '#include "ivi_standin_impl.h"', '#include "standin_control.h"', "",
           "namespace ivistandin {", "const char *const kFunctionNames[kFunctionCount] = {"]
    exp += ['    "%s",' % r.name for r in rows]
    exp += ["};", "}  // namespace ivistandin", "", 'extern "C" {', ""]
    for r in rows:
        exp.append('__attribute__((visibility("default"))) %s {' % r.prototype())
        exp.append("    ViInt32 forced = 0;")
        exp.append("    if (ivistandin::enterFunction(ivistandin::Fn::%s, &forced))" % r.name)
        exp.append("        return ivistandin::forcedResult<%s>(forced);" % r.ret)
        exp.append("    return ivistandin::impl::%s(%s);" % (r.name, arg_names(r)))
        exp.append("}")
        exp.append("")
    exp += ['}  // extern "C"', ""]
    apitable.write_if_changed(os.path.join(out_dir, "ivi_standin_exports.cpp"), "\n".join(exp))

    dft = [note, "// Functions that the stand-in does not implement answer IVI_ERROR_FUNCTION_NOT_SUPPORTED.",
           "// Each is weak: a hand-written definition of the same function replaces it at link time.",
           '#include "ivi_standin_impl.h"', '#include "standin_control.h"', "",
           "namespace ivistandin {", "namespace impl {", ""]
    for r in rows:
        dft.append("__attribute__((weak)) %s {" % r.prototype())
        for p in r.params:
            dft.append("    (void)%s;" % p.name)
        dft.append("    return forcedResult<%s>(IVI_ERROR_FUNCTION_NOT_SUPPORTED);" % r.ret)
        dft.append("}")
        dft.append("")
    dft += ["}  // namespace impl", "}  // namespace ivistandin", ""]
    apitable.write_if_changed(os.path.join(out_dir, "ivi_standin_defaults.cpp"), "\n".join(dft))

    ver = ["/* Generated from api/ivi_engine.api: the engine's exact export list. */",
           "{", "  global:"]
    ver += ["    %s;" % r.name for r in rows]
    ver += ["    ivistandin_*;", "  local:", "    *;", "};", ""]
    apitable.write_if_changed(os.path.join(out_dir, "libivi.map"), "\n".join(ver))


def main(argv):
    if len(argv) == 7 and argv[1] == "header":
        header(load(argv[2]), argv[3], argv[4], iviconstants.load(argv[5], argv[6]))
    elif len(argv) == 4 and argv[1] == "standin":
        standin(load(argv[2]), argv[3])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
