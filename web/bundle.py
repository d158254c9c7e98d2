#!/usr/bin/python3
"""Makes morvel.js, the page's one script: the compiled calculators in
base64, the page's scripts in their order, then Emscripten's runtime. One
file, so that a phone opening the page makes one request for its code and
starts compiling the calculators as soon as that file runs (calculators.js),
while the page is laid out; base64, so that a page opened from a file, which
may fetch nothing, still has them.

  bundle.py OUTPUT WASM RUNTIME SCRIPT...
"""

import base64
import sys


def main():
    output, wasm, runtime, *scripts = sys.argv[1:]
    with open(wasm, "rb") as compiled:
        code = base64.b64encode(compiled.read()).decode("ascii")
    # The comment first has Chromium compile every function while the file
    # streams in, away from the page's thread, and not each on that thread
    # when first called: most are called as the page starts.
    parts = ["//# allFunctionsCalledOnLoad\n",
             '"use strict";\n',
             "// The calculators compiled to WebAssembly, in base64.\n",
             'const CALCULATORS_BASE64 = "%s";\n' % code]
    for name in scripts + [runtime]:
        with open(name, encoding="utf-8") as script:
            parts.append(script.read().rstrip("\n") + "\n")
    with open(output, "w", encoding="utf-8", newline="\n") as bundle:
        bundle.write("".join(parts))


if __name__ == "__main__":
    sys.exit(main())
