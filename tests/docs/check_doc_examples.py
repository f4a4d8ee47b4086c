#!/usr/bin/env python3
"""check_doc_examples.py DOC BIN...: runs the shell examples of one document as written.

DOC is a Markdown file (its ```sh, ```bash and ```console blocks) or a manual page (the .EX
blocks of its EXAMPLES section). The blocks run in order, each in bash with -e and pipefail, in
one empty temporary folder, with the folders BIN first on PATH and Qt on its offscreen platform.
In a console block, a line "$ COMMAND" runs COMMAND and the lines after it are what it must
print: line by line, where "..." stands for any text within a line and a line of "..." alone for
any number of lines. A block whose first line is a comment "doc-test: skip (REASON)" is only
checked for its syntax. A picture the document shows that an example wrote into the folder
under the same name must be that picture, byte for byte, and every picture shown must be named
in the document's code, as the command that makes it. With ORVASK_UPDATE_PICTURES set in the
environment a picture the examples make anew replaces the document's (scripts/docs-pictures).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = re.compile(r"^#\s*doc-test:\s*skip\s*\((?P<reason>[^)]+)\)")
TIMEOUT = 300


class Block:
    def __init__(self, kind, text, line):
        self.kind = kind  # "sh" or "console"
        self.text = text
        self.line = line  # where it starts in the document


def markdown_blocks(text):
    blocks = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        m = re.match(r"^```(\w*)", lines[i])
        if not m:
            i += 1
            continue
        start, kind = i + 1, m.group(1)
        i += 1
        body = []
        while i < len(lines) and not lines[i].startswith("```"):
            body.append(lines[i])
            i += 1
        i += 1
        if kind in ("sh", "bash"):
            blocks.append(Block("sh", "\n".join(body) + "\n", start))
        elif kind == "console":
            blocks.append(Block("console", "\n".join(body) + "\n", start))
    return blocks


ROFF_ESCAPES = [("\\-", "-"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\(ti", "~"), ("\\(ha", "^"),
                ("\\&", ""), ("\\e", "\\"), ("\\\\", "\\")]


def man_blocks(text):
    section = re.search(r"^\.SH EXAMPLES\n(.*?)(?=^\.SH |\Z)", text, re.M | re.S)
    if not section:
        return []
    blocks = []
    offset = text[:section.start(1)].count("\n") + 1
    for m in re.finditer(r"^\.EX\n(.*?)^\.EE", section.group(1), re.M | re.S):
        body = m.group(1)
        for old, new in ROFF_ESCAPES:
            body = body.replace(old, new)
        blocks.append(Block("sh", body, offset + section.group(1)[:m.start()].count("\n") + 1))
    return blocks


def line_matches(pattern, line):
    parts = [re.escape(p) for p in pattern.split("...")]
    return re.fullmatch(".*".join(parts), line) is not None


def output_matches(expected, actual):
    """expected lines against actual ones, "..." alone matching any number of lines."""
    if not expected:
        return not actual
    if expected[0] == "...":
        return any(output_matches(expected[1:], actual[k:]) for k in range(len(actual) + 1))
    return bool(actual) and line_matches(expected[0], actual[0]) and \
        output_matches(expected[1:], actual[1:])


def console_steps(block):
    """(command, expected lines) for each "$ " line of a console block."""
    steps = []
    lines = block.text.rstrip("\n").split("\n")
    i = 0
    while i < len(lines):
        if not lines[i].startswith("$ "):
            raise ValueError(f"line {block.line + i}: output before any command")
        command = lines[i][2:]
        while command.endswith("\\") and i + 1 < len(lines):
            i += 1
            command = command[:-1] + "\n" + lines[i]
        i += 1
        expected = []
        while i < len(lines) and not lines[i].startswith("$ "):
            expected.append(lines[i])
            i += 1
        steps.append((command, expected))
    return steps


def run(script, folder, env):
    return subprocess.run(["bash", "-e", "-o", "pipefail", "-c", script], cwd=folder, env=env,
                          capture_output=True, text=True, timeout=TIMEOUT)


def main():
    doc = os.path.abspath(sys.argv[1])
    bins = [os.path.abspath(b) for b in sys.argv[2:]]
    text = open(doc, encoding="utf-8").read()
    blocks = man_blocks(text) if re.search(r"\.\d$", doc) else markdown_blocks(text)
    failures = []
    ran = skipped = 0
    with tempfile.TemporaryDirectory(prefix="orvask-doc-") as folder:
        # The system's programs (Debian's python3 with pandas), as a newcomer has them.
        env = {"PATH": ":".join(bins + ["/usr/local/bin", "/usr/bin", "/bin"]),
               "HOME": folder, "LC_ALL": "C.UTF-8", "QT_QPA_PLATFORM": "offscreen",
               "XDG_RUNTIME_DIR": folder, "TMPDIR": os.environ.get("TMPDIR", "/tmp")}
        # The built Python module, where the test names its folder, as a user's path has it.
        if os.environ.get("PYTHONPATH"):
            env["PYTHONPATH"] = os.environ["PYTHONPATH"]
        for block in blocks:
            first = block.text.lstrip("$ ").split("\n", 1)[0]
            if "doc-test:" in first:
                if not SKIP.match(first):
                    failures.append(f"line {block.line}: a skip needs its reason: "
                                    "# doc-test: skip (REASON)")
                script = "\n".join(l[2:] if l.startswith("$ ") else l
                                   for l in block.text.split("\n")
                                   if block.kind == "sh" or l.startswith("$ "))
                check = subprocess.run(["bash", "-n", "-c", script], capture_output=True,
                                       text=True)
                if check.returncode != 0:
                    failures.append(f"line {block.line}: skipped block's syntax: {check.stderr}")
                skipped += 1
                continue
            steps = [(block.text, None)] if block.kind == "sh" else console_steps(block)
            for command, expected in steps:
                ran += 1
                result = run(command, folder, env)
                where = f"line {block.line}: {command.strip()}"
                if result.returncode != 0:
                    failures.append(f"{where}\n  exit {result.returncode}\n  stderr: "
                                    f"{result.stderr.strip()}")
                elif expected is not None and not output_matches(
                        expected, result.stdout.rstrip("\n").split("\n")
                        if result.stdout else []):
                    failures.append(f"{where}\n  printed:\n{result.stdout}  expected:\n" +
                                    "\n".join(expected))
        # Pictures: the ones the examples made are the document's; each is named in its code.
        code = "\n".join(b.text for b in blocks) + "\n".join(re.findall(r"`([^`\n]+)`", text))
        for picture in sorted(set(re.findall(r"!\[[^\]]*\]\(([^)\s]+)\)", text))):
            shown = os.path.join(os.path.dirname(doc), picture)
            made = os.path.join(folder, picture)
            if os.path.basename(picture) not in code:
                failures.append(f"{picture}: no command in the document names it")
            if os.path.exists(made) and (not os.path.exists(shown) or
                                         open(made, "rb").read() != open(shown, "rb").read()):
                if os.environ.get("ORVASK_UPDATE_PICTURES"):
                    shutil.copyfile(made, shown)
                    print(f"{os.path.basename(doc)}: {picture} drawn again")
                else:
                    failures.append(
                        f"{picture}: the example makes another picture than the one shown")
    for f in failures:
        print(f"{os.path.basename(doc)}: {f}\n")
    print(f"{os.path.basename(doc)}: {ran} examples run, {skipped} skipped, "
          f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
