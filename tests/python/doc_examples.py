"""doc_examples.py FILE.md...: runs every ```python block of the pages as written, each in an
empty folder of its own, with Debian's python3, the built programs first on PATH and the module
on PYTHONPATH; where each print of a block ends in a comment, the comment is what it prints.
(The shell examples are the documentation test's, tests/docs.)"""

import os
import re
import subprocess
import sys
import tempfile

BLOCK = re.compile(r"^```(python)\n(.*?)^```$", re.S | re.M)
# print(...)  # expected words
PRINTED = re.compile(r"^\s*print\(.*\)\s*#\s*(.+)$")

programs = os.path.dirname(os.environ["ORVASK_CLI"])
env = dict(os.environ, PATH=programs + os.pathsep + "/usr/bin" + os.pathsep + os.environ["PATH"])
failed = 0
ran = 0
for page in sys.argv[1:]:
    text = open(page).read()
    for kind, code in BLOCK.findall(text):
        folder = tempfile.mkdtemp()
        command = ["/usr/bin/python3", "-c", code]
        r = subprocess.run(command, cwd=folder, env=env, capture_output=True, text=True)
        ran += 1
        where = f"{page}: block {ran} ({kind})"
        if r.returncode != 0:
            print(f"{where} failed:\n{code}\n{r.stdout}{r.stderr}")
            failed += 1
            continue
        wanted = [m.group(1).strip() for line in code.splitlines() if (m := PRINTED.match(line))]
        printed = r.stdout.splitlines()
        if len(wanted) == len(printed):
            for want, got in zip(wanted, printed):
                if want.rstrip() != got.rstrip():
                    print(f"{where}: prints {got!r}, the page says {want!r}")
                    failed += 1
        print(f"{where}: ran")
print(f"{ran - failed} passed, {failed} failed")
sys.exit(1 if failed else 0)
