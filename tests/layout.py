"""The layout README describes: includes only point down. README's layout
section names the folders in their order; each folder's sources include
headers of their own folder or of one before it, never of one after it nor
of another at the same level, and each folder's CMake library links only
the libraries of the folders before it.

  layout.py SOURCE_DIR
"""

import pathlib
import re
import sys
import unittest

SOURCE = pathlib.Path(sys.argv[1] if __name__ == "__main__" else ".")


def levels():
    """README's order, as {folder: level}: folders joined by "and" share a
    level."""
    readme = (SOURCE / "README.md").read_text(encoding="utf-8")
    sentence = re.search(r"Includes only point down, in this order: (.*?)\.\s", readme, re.S)
    assert sentence, "README.md does not say the order of its folders"
    order = {}
    for level, group in enumerate(re.split(r",\s+(?:then\s+)?", sentence.group(1))):
        for folder in re.findall(r"`(\w+)/`", group):
            order[folder] = level
    return order


def sources(folder):
    return sorted(p for p in (SOURCE / folder).iterdir() if p.suffix in (".h", ".cpp"))


class Layout(unittest.TestCase):
    def test_includes_point_down(self):
        order = levels()
        self.assertEqual(list(order)[:5], ["core", "bytes", "words", "steps", "console"])
        homes = {}
        for folder in order:
            for path in sources(folder):
                if path.suffix == ".h":
                    self.assertNotIn(path.name, homes, "two headers named so")
                    homes[path.name] = folder
        wrong = []
        for folder in order:
            for path in sources(folder):
                text = path.read_text(encoding="utf-8")
                for name in re.findall(r'^#include "([^"]+)"', text, re.M):
                    home = homes.get(name)
                    if home == folder:
                        continue
                    if home is None or order[home] >= order[folder]:
                        wrong.append(f"{folder}/{path.name} includes {name} ({home or 'nowhere'})")
        self.assertEqual(wrong, [])

    def test_libraries_link_down(self):
        order = levels()
        wrong = []
        for folder in order:
            cmake = (SOURCE / folder / "CMakeLists.txt").read_text(encoding="utf-8")
            for links in re.findall(r"target_link_libraries\(([^)]*)\)", cmake):
                names = re.findall(r"\bmorvel_(\w+)", links)
                for name in names[1:]:
                    if name not in order or order[name] >= order[folder]:
                        wrong.append(f"{folder} links morvel_{name}")
        self.assertEqual(wrong, [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
