"""Generates the IVI engine's C header and the export layer of its stand-in from api/ivi_engine.api.

    gen_ivi_engine.py header  TABLE TEMPLATE OUT_HEADER CONSTANTS CATALOGUE
    gen_ivi_engine.py standin TABLE OUT_DIR
    gen_ivi_engine.py wrapper TABLE OUT_DIR

"header" fills the template (tools/codegen/ivi/ivi_engine.h.in) with the callback types, one
prototype per engine function, and the inherent attributes and status codes of CONSTANTS
(api/ivi_constants.api, which refers to the attribute catalogue CATALOGUE; see iviconstants.py). "standin" writes, for platform/ivi:
  ivi_standin_exports.cpp  the exported entry points: each counts its call, answers a result that a
                           test forced, or runs the stand-in's implementation;
  ivi_standin_impl.h       the implementation functions (namespace ivistandin::impl);
  ivi_standin_defaults.cpp weak implementations answering "function not supported", replaced by the
                           hand-written ones at link time;
  libivi.map               the linker version script: exactly the engine's names, plus the test
                           control surface ivistandin_*;
  ivi_standin_typed_attributes.inc
                           the typed attribute functions (add, add repeated, set, check and get
                           for each value type, the string getter aside): each forwards to one
                           template of platform/ivi/attributes.cpp, which includes this file.

"wrapper" writes the driver's typed engine wrapper (see wrapper() below).

Every mode checks the table first: 234 distinct names with bind=0..233 in row order, and the
wrapper's 232 functions (those with a slot) numbered 0..231 in the same order.
"""

import os
import re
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


# The typed attribute functions the stand-in writes from the table: 7 value types, each with add,
# add repeated, set and check, and a getter for every type but ViString (the buffer rule is
# hand-written).
TYPED_ATTRIBUTE_FUNCTIONS = 7 * 4 + 6
_TYPED = re.compile(r"^Ivi_(AddRepeated|Add|Set|Check|Get)Attribute(Vi[A-Za-z0-9]+)$")
# The parameters each form forwards, by position; a row of another shape fails the build.
_TYPED_SHAPES = {
    "Add": (7, 8), "AddRepeated": (8, 9), "Set": (5,), "Check": (5,), "Get": (5,),
}


def typed_attributes(rows):
    out = ["/* Generated by tools/codegen/gen_ivi_engine.py from api/ivi_engine.api. Do not edit. */",
           "// Included by platform/ivi/attributes.cpp inside namespace ivistandin::impl, after the",
           "// templates addTyped, setTyped and getAttribute.", ""]
    count = 0
    for r in rows:
        m = _TYPED.match(r.name)
        if not m or (m.group(1) == "Get" and m.group(2) == "ViString"):
            continue
        form, vtype = m.group(1), m.group(2)
        n = [p.name for p in r.params]
        if len(n) not in _TYPED_SHAPES[form]:
            apitable.fail("table 'ivi_engine': %s has %d parameters, expected %s"
                          % (r.name, len(n), " or ".join(str(c) for c in _TYPED_SHAPES[form])))
        out.append("%s {" % r.prototype())
        if form in ("Add", "AddRepeated"):
            rep = "nullptr"
            rest = n[2:]
            if form == "AddRepeated":
                out.append("    if (!%s) return IVI_ERROR_NULL_POINTER;" % n[2])
                rep = n[2]
                rest = n[3:]
            table = rest[5] if len(rest) == 6 else "nullptr"
            out.append("    return addTyped(%s, %s, %s, %s, %s);"
                       % (n[0], n[1], rep, ", ".join(rest[:5]), table))
        elif form in ("Set", "Check"):
            out.append("    return setTyped(%s, %s);"
                       % (", ".join(n), "true" if form == "Check" else "false"))
        else:
            out.append("    (void)%s;" % n[3])
            out.append("    return getAttribute<%s>(%s, %s, %s, %s);" % (vtype, n[0], n[1], n[2], n[4]))
        out.append("}")
        count += 1
    if count != TYPED_ATTRIBUTE_FUNCTIONS:
        apitable.fail("table 'ivi_engine' has %d typed attribute functions, expected %d"
                      % (count, TYPED_ATTRIBUTE_FUNCTIONS))
    return "\n".join(out) + "\n"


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
    apitable.write_if_changed(os.path.join(out_dir, "ivi_standin_typed_attributes.inc"),
                              typed_attributes(rows))


# --- The driver's engine wrapper ---------------------------------------------------------------

# Wrapper rule counts: slots, plain forwarders, string getters, functions without a session.
WRAPPER_FORWARDERS = 24
WRAPPER_STRINGS = 6
WRAPPER_NOSESSION = 42

# Raise sites whose line is fixed (the payload names it); every other method gets a line between
# its neighbours, so that lines rise with the slot and no two methods share one.
WRAPPER_FIXED_LINES = {
    "Ivi_SpecificDriverNew": 33,
    "Ivi_ApplyDefaultSetup": 51,
    "Ivi_Dispose": 516,
    "Ivi_GetAttributeViString": 1475,
    "Ivi_SetErrorInfo": 2754,
    "Ivi_ParamPositionError": 3759,
    "Ivi_SetInterchangeCheckMethod": 3813,
}
WRAPPER_LINE_STEP = 17  # after the last fixed line
WRAPPER_FILE = "miivi/iviwrapper/IviWrapper"


def method_name(engine_name):
    """Ivi_LockSession -> lockSession, Ivi_LockSession_Class -> lockSession_Class,
    IviDuvid_InterchangeCheck -> iviDuvidInterchangeCheck."""
    if engine_name.startswith("Ivi_"):
        rest = engine_name[len("Ivi_"):]
        return rest[0].lower() + rest[1:]
    prefix, rest = engine_name.split("_", 1)
    return prefix[0].lower() + prefix[1:] + rest


def wrapper_rows(rows):
    slotted = [r for r in rows if "slot" in r.attrs]
    counts = (len(slotted),
              sum(1 for r in slotted if r.attrs["cat"] == "forwarder"),
              sum(1 for r in slotted if r.attrs["cat"] == "string"),
              sum(1 for r in slotted if r.attrs.get("nosession")))
    expected = (SLOTTED, WRAPPER_FORWARDERS, WRAPPER_STRINGS, WRAPPER_NOSESSION)
    names = ("methods", "plain forwarders", "string getters", "functions without a session")
    for got, want, what in zip(counts, expected, names):
        if got != want:
            apitable.fail("table '%s': the wrapper has %d %s, expected %d" % (TABLE, got, what, want))
    seen = {}
    for r in slotted:
        m = method_name(r.name)
        if m in seen:
            apitable.fail("%s: method name %s of %s repeats %s" % (r.where, m, r.name, seen[m]))
        seen[m] = r.name
        if r.attrs["cat"] != "forwarder" and r.ret != "ViStatus":
            apitable.fail("%s: %s is cat=%s but does not return ViStatus" % (r.where, r.name, r.attrs["cat"]))
    for name in WRAPPER_FIXED_LINES:
        if name not in {r.name for r in slotted}:
            apitable.fail("fixed raise line for %s, which has no wrapper slot" % name)
    return slotted


def wrapper_lines(slotted):
    anchors = [(i, WRAPPER_FIXED_LINES[r.name]) for i, r in enumerate(slotted) if r.name in WRAPPER_FIXED_LINES]
    lines = []
    for i in range(len(slotted)):
        before = [a for a in anchors if a[0] <= i]
        after = [a for a in anchors if a[0] >= i]
        if before and before[-1][0] == i:
            lines.append(before[-1][1])
        elif before and after:
            (s0, l0), (s1, l1) = before[-1], after[0]
            lines.append(l0 + (l1 - l0) * (i - s0) // (s1 - s0))
        elif after:
            lines.append(after[0][1] - (after[0][0] - i))
        else:
            lines.append(before[-1][1] + WRAPPER_LINE_STEP * (i - before[-1][0]))
    if len(set(lines)) != len(lines) or any(b <= a for a, b in zip(lines, lines[1:])) or lines[0] < 1:
        apitable.fail("the wrapper's raise lines are not distinct and rising: %s" % lines)
    return lines


def method_params(r):
    """The method's parameters: the engine's without the leading session handle."""
    return r.params[1:] if not r.attrs.get("nosession") else r.params


def method_decl(r, qualified=None):
    params = [p.decl() for p in method_params(r)]
    if r.attrs["cat"] != "forwarder":
        params.append("ViInt32 noThrow")
    return "%s %s(%s)" % (r.ret, (qualified or "") + method_name(r.name), ", ".join(params))


def wrapper(rows, out_dir):
    slotted = wrapper_rows(rows)
    lines = wrapper_lines(slotted)
    note = "// Generated by tools/codegen/gen_ivi_engine.py from api/ivi_engine.api. Do not edit.\n"
    sub = os.path.join(out_dir, "miivi", "iviwrapper")
    os.makedirs(sub, exist_ok=True)

    itf = [note,
           "// One typed operation per engine function, in the engine table's slot order. Each takes the",
           "// engine function's parameters without the leading session handle (the wrapper passes its own)",
           "// and, except for the plain forwarders, a no-throw flag last: non-zero returns every result as",
           "// it is; zero raises a negative result as a status exception and records a positive result of a",
           "// checked function as a warning on the wrapper's handle.",
           "#pragma once", "", '#include "ivi_engine.h"', "", "namespace miivi {", "",
           "class IviWrapperInterface {", " public:", "  virtual ~IviWrapperInterface() = default;",
           "  virtual ViSession getViSession() const = 0;"]
    for r in slotted:
        itf.append("  virtual %s = 0;  // %s, %s" % (method_decl(r), r.name, r.attrs["cat"]))
    itf += ["};", "", "}  // namespace miivi", ""]
    apitable.write_if_changed(os.path.join(sub, "IviWrapperInterface.h"), "\n".join(itf))

    hdr = [note, "#pragma once", "", '#include "miivi/iviwrapper/IviWrapperInterface.h"', "",
           "namespace miivi {", "",
           "// Forwards to the engine on one handle; owns nothing (the engine session stays open).",
           "class IviWrapper : public IviWrapperInterface {", " public:",
           "  IviWrapper() noexcept : vi(0) {}",
           "  explicit IviWrapper(ViSession session) noexcept : vi(session) {}",
           "  ViSession getViSession() const override { return vi; }"]
    for r in slotted:
        hdr.append("  %s override;" % method_decl(r))
    hdr += ["", " private:", "  ViSession vi;", "};", "", "}  // namespace miivi", ""]
    apitable.write_if_changed(os.path.join(sub, "IviWrapper.h"), "\n".join(hdr))

    src = [note, '#include "miivi/iviwrapper/IviWrapper.h"', "",
           '#include "foundation/SourceLocation.h"', '#include "miivi/iviwrapper/raise.h"', "",
           "namespace miivi {", ""]
    for r, line in zip(slotted, lines):
        cat = r.attrs["cat"]
        args = [p.name for p in r.params]
        if not r.attrs.get("nosession"):
            args[0] = "vi"
        call = "%s(%s)" % (r.name, ", ".join(args))
        src.append("%s {" % method_decl(r, "IviWrapper::"))
        if cat == "forwarder":
            src.append("  return %s;" % call)
        else:
            src.append("  static const zuerr::SourceLocation kLocation =")
            src.append('      ZUERR_SOURCE_LOCATION("%s", %d, error);' % (WRAPPER_FILE, line))
            src.append("  const ViStatus error = %s;" % call)
            src.append("  if (noThrow != 0) return error;")
            src.append("  if (error < 0) raiseEngineError(error, kLocation);")
            if cat == "checked":
                src.append("  if (error > 0) recordEngineWarning(vi, error);")
        if cat != "forwarder":
            src.append("  return error;")
        src.append("}")
        src.append("")
    src += ["}  // namespace miivi", ""]
    apitable.write_if_changed(os.path.join(sub, "IviWrapperMethods.cpp"), "\n".join(src))

    # The table a test walks: every slot with its rule, its raise line and a call of the method
    # with value-initialised arguments (the test forces the engine's result, so nothing is read).
    tab = [note, "// Included by the wrapper's table test; defines WRAPPER_SLOTS.", "#pragma once", "",
           '#include "miivi/iviwrapper/IviWrapperInterface.h"', "",
           "#define WRAPPER_SLOTS(X) \\"]
    for i, (r, line) in enumerate(zip(slotted, lines)):
        args = ["{}" for _ in method_params(r)]
        if r.attrs["cat"] != "forwarder":
            args.append("noThrow")
        tab.append('  X(%d, "%s", "%s", %s, %d, %s) \\'
                   % (i, r.name, method_name(r.name), r.attrs["cat"],
                      line, "w.%s(%s)" % (method_name(r.name), ", ".join(args))))
    tab += ["", ""]
    apitable.write_if_changed(os.path.join(sub, "IviWrapperSlots.inc"), "\n".join(tab))


def main(argv):
    if len(argv) == 7 and argv[1] == "header":
        header(load(argv[2]), argv[3], argv[4], iviconstants.load(argv[5], argv[6]))
    elif len(argv) == 4 and argv[1] == "standin":
        standin(load(argv[2]), argv[3])
    elif len(argv) == 4 and argv[1] == "wrapper":
        wrapper(load(argv[2]), argv[3])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
