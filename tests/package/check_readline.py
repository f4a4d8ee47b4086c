#!/usr/bin/env python3
"""check_readline.py COMPLETION: orvask-cli's completion in an interactive bash on a terminal.

A line is typed with a Tab in it and then finished; orvask-cli is a shell function there that
prints its arguments as <word>, so the words show what readline inserted: a folder's name with
'/' and no space after it, a file's with a space, a name with a space quoted as one word.
"""
import os
import pty
import select
import sys
import tempfile
import time

CASES = [  # typed before the Tab, typed after it, the words orvask-cli gets
    ("sweep --csv su", "X", "<sweep><--csv><sub/X>"),
    ("sweep --csv swe", "X", "<sweep><--csv><sweep.csv><X>"),
    ("export --csv my\\ di", "", "<export><--csv><my dir/>"),
    ("export --csv my\\ da", "", "<export><--csv><my data.csv>"),
    ("render --out \"my", "", "<render><--out><my dir/>"),
    ("render --form", "p", "<render><--format><p>"),
]


class Terminal:
    """The bash's side of the terminal, read up to a marker; what follows it is kept."""

    def __init__(self, fd):
        self.fd = fd
        self.kept = b""

    def read_until(self, marker, seconds=10.0):
        end = time.monotonic() + seconds
        while marker not in self.kept:
            left = end - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"no {marker!r} in {self.kept!r}")
            if select.select([self.fd], [], [], left)[0]:
                self.kept += os.read(self.fd, 65536)
        at = self.kept.index(marker) + len(marker)
        out, self.kept = self.kept[:at], self.kept[at:]
        return out


def main():
    completion = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        os.mkdir(os.path.join(work, "sub"))
        os.mkdir(os.path.join(work, "my dir"))
        for name in ("sweep.csv", "my data.csv"):
            open(os.path.join(work, name), "w").close()
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "dumb",
               "HOME": work, "INPUTRC": "/dev/null", "PS1": "READY> "}
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(work)
            os.execve("/bin/bash", ["bash", "--norc", "--noprofile", "-i"], env)
        failed = False
        terminal = Terminal(fd)
        try:
            os.write(fd, f"source '{completion}'; orvask-cli() {{ printf '<%s>' \"$@\"; echo; }}\n"
                     .encode())
            os.write(fd, b"printf 'SET%s\\n' UP\n")  # its output differs from its echo
            terminal.read_until(b"SETUP\r\n")
            terminal.read_until(b"READY> ")
            for typed, after, want in CASES:
                os.write(fd, f"orvask-cli {typed}\t".encode())
                time.sleep(0.3)  # readline inserts the completion
                os.write(fd, f"{after}\n".encode())
                out = terminal.read_until(b"READY> ").decode(errors="replace")
                got = [line.strip() for line in out.splitlines() if line.strip().startswith("<")]
                if not got or got[-1] != want:
                    print(f"[{typed}<Tab>{after}]: got {got[-1:]!r}, expected {want!r}")
                    failed = True
        finally:
            os.write(fd, b"exit\n")
            os.waitpid(pid, 0)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
