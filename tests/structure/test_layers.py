#!/usr/bin/env python3
"""The layers of src/ as cmake/Layers.cmake names them: no file includes a header of a layer
above its own, of the other product, or of the stand-ins under platform/.

    test_layers.py            checks the tree (and that the check catches a broken copy)
    test_layers.py --report   prints the faults of the tree, one a line
"""

import os
import re
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SOURCE_SUFFIXES = (".h", ".hpp", ".inc", ".c", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_layers(layers_file):
    """[(name, flavours, folders)] bottom to top, from the vexa_layer(...) calls."""
    with open(layers_file, encoding="utf-8") as f:
        text = f.read()
    layers = []
    for call in re.finditer(r"^vexa_layer\(([^)]*)\)", text, re.M):
        words = call.group(1).split()
        name, lists, key = words[0], {"FLAVOURS": [], "FOLDERS": []}, None
        for w in words[1:]:
            if w in lists:
                key = w
            elif key is None:
                raise ValueError("%s: layer %s: %s outside FLAVOURS/FOLDERS" % (layers_file, name, w))
            else:
                lists[key].append(w)
        layers.append((name, lists["FLAVOURS"] or ["vexa", "vexacxp"], lists["FOLDERS"]))
    if not layers:
        raise ValueError("%s names no layer" % layers_file)
    return layers


class Layers:
    def __init__(self, layers_file):
        self.order = read_layers(layers_file)
        self.index = {name: i for i, (name, _, _) in enumerate(self.order)}
        self.flavours = {name: set(fl) for name, fl, _ in self.order}
        self.folders = [(folder, name) for name, _, folders in self.order for folder in folders]

    def of(self, path):
        """The layer of a path relative to src/ (longest folder that holds it), or None."""
        best = None
        for folder, name in self.folders:
            if path == folder or path.startswith(folder + "/"):
                if best is None or len(folder) > len(best[0]):
                    best = (folder, name)
        return best[1] if best else None

    def sees(self, lower, upper):
        """Whether layer upper may include layer lower."""
        return (self.index[lower] <= self.index[upper]
                and self.flavours[upper] <= self.flavours[lower])


def check(root):
    """The faults of the tree under root, each naming the file, the line and both layers."""
    layers = Layers(os.path.join(root, "cmake", "Layers.cmake"))
    src = os.path.join(root, "src")
    # The stand-ins' headers by path from platform/ or by plain name from their own folders.
    platform = os.path.join(root, "platform")
    platform_roots = [platform] + sorted(
        os.path.join(platform, d) for d in (os.listdir(platform) if os.path.isdir(platform) else [])
        if os.path.isdir(os.path.join(platform, d)))
    faults = []
    for dirpath, dirnames, filenames in os.walk(src):
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src)
            own = layers.of(rel)
            if own is None:
                faults.append("src/%s: in no layer of cmake/Layers.cmake" % rel)
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    included = m.group(1)
                    beside = os.path.normpath(os.path.join(dirpath, included))
                    if included.startswith("platform/") or any(
                            os.path.isfile(os.path.join(r, included)) for r in platform_roots):
                        faults.append('src/%s:%d: includes "%s" of platform/ from layer %s'
                                      % (rel, number, included, own))
                        continue
                    if os.path.exists(beside) and not included.startswith(("./", "../")):
                        target = layers.of(os.path.relpath(beside, src))
                    elif os.path.exists(beside):
                        target = layers.of(os.path.relpath(beside, src)) or "outside src/"
                    else:
                        # Generated and third-party headers are left to the build.
                        target = layers.of(included)
                    if target is None:
                        continue
                    if target == "outside src/" or not layers.sees(target, own):
                        faults.append('src/%s:%d: includes "%s" of layer %s from layer %s'
                                      % (rel, number, included, target, own))
    return faults


class TreeLayers(unittest.TestCase):
    def test_tree_keeps_to_its_layers(self):
        self.assertEqual(check(ROOT), [])


class BrokenCopies(unittest.TestCase):
    """A copy of the tree with one fault added: the check names it, and nothing else."""

    def setUp(self):
        self.tmp = self.fresh_copy()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def fresh_copy(self):
        tmp = tempfile.mkdtemp(prefix="vexa_layers_")
        shutil.copytree(os.path.join(ROOT, "src"), os.path.join(tmp, "src"))
        os.makedirs(os.path.join(tmp, "cmake"))
        shutil.copy(os.path.join(ROOT, "cmake", "Layers.cmake"), os.path.join(tmp, "cmake"))
        shutil.copytree(os.path.join(ROOT, "platform", "ivi"), os.path.join(tmp, "platform", "ivi"))
        return tmp

    def add_line(self, rel, text):
        path = os.path.join(self.tmp, "src", rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        lines = []
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                lines = f.read().splitlines()
        lines.append(text)
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        return len(lines)

    def test_each_fault_is_named(self):
        cases = [
            # (file, added line, expected text after "src/<file>:<line>: ")
            ("foundation/Status.cpp", '#include "miivi/session/dvlSession.h"',
             'includes "miivi/session/dvlSession.h" of layer session from layer foundation'),
            ("zuslid/ChannelParser.cpp", '#include "zumxl/hostLanguage.h"',
             'includes "zumxl/hostLanguage.h" of layer translator from layer clients'),
            ("cxp/utilities/ChannelNameGetter.cpp", '#include "source/vexa_32/ExportFrame.h"',
             'includes "source/vexa_32/ExportFrame.h" of layer vexa from layer vexacxp'),
            ("source/vexa_32/TracedCall.cpp", '#include "cxp/utilities/ChannelNameGetter.h"',
             'includes "cxp/utilities/ChannelNameGetter.h" of layer vexacxp from layer vexa'),
            ("miivi/session/dvlSession.cpp", '#include "standin_control.h"',
             'includes "standin_control.h" of platform/ from layer session'),
            ("jsonz/jsonz.cpp", '#include "platform/ivi/standin.h"',
             'includes "platform/ivi/standin.h" of platform/ from layer foundation'),
            ("zusstutf8/mbsToUtf8.cpp", '#include "../telemetry/TraceRecord.h"',
             'includes "../telemetry/TraceRecord.h" of layer translator from layer clients'),
        ]
        for rel, text, expected in cases:
            with self.subTest(file=rel):
                shutil.rmtree(self.tmp)
                self.tmp = self.fresh_copy()
                line = self.add_line(rel, text)
                self.assertEqual(check(self.tmp), ["src/%s:%d: %s" % (rel, line, expected)])

    def test_a_folder_in_no_layer_is_named(self):
        self.add_line("newfolder/thing.cpp", '#include "foundation/Status.h"')
        self.assertEqual(check(self.tmp), ["src/newfolder/thing.cpp: in no layer of cmake/Layers.cmake"])

    def test_includes_within_and_below_pass(self):
        self.add_line("cxp/utilities/ChannelNameGetter.cpp", '#include "miivi/session/dvlSession.h"')
        self.add_line("miivi/session/dvlSession.cpp", '#include "jsonz/jsonz.h"')
        self.add_line("zuxlator/json1.cpp", '#include "vexa_32/wrapforge_dvl_plugin/Plugin.h"')
        self.assertEqual(check(self.tmp), [])


if __name__ == "__main__":
    if sys.argv[1:] == ["--report"]:
        found = check(ROOT)
        print("\n".join(found))
        sys.exit(1 if found else 0)
    unittest.main()
