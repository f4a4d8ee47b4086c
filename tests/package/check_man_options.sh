#!/usr/bin/env bash
# check_man_options.sh CLI PAGE: every command and option that `CLI --help` lists is in the
# manual page as rendered by man.
set -euo pipefail
cli=$1
page=$2
help=$("$cli" --help)
text=$(MANWIDTH=1000 man --no-hyphenation --no-justification -l "$page" 2>/dev/null | col -bx)

options=$(grep -oE -- '(^|[[:space:]])--?[a-z][a-z-]*' <<<"$help" | sed 's/^[[:space:]]*//' | sort -u | tr '\n' ' ')
commands=$(sed -n 's/^usage: [^ ]* \([a-z|]*\).*/\1/p' <<<"$help" | tr '|' ' ')
[ -n "$options" ] && [ -n "$commands" ] || { echo "no options or commands in the help text"; exit 1; }

missing=0
for word in $options $commands; do
  if ! grep -qE -- "(^|[^a-z-])${word}([^a-z-]|$)" <<<"$text"; then
    echo "not in $page: $word"
    missing=1
  fi
done
echo "checked: $options$commands"
exit $missing
