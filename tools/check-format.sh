#!/usr/bin/env bash
# Exits 1 when tools/format.sh would change any C++ file, naming each such file and the
# share of lines that would change. --diff also prints the changes.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=$(command -v clang-format-14 || command -v clang-format)
show_diff=false
[[ ${1:-} == --diff ]] && show_diff=true

total=0
changed=0
files=0
while IFS= read -r file; do
  lines=$(wc -l <"$file")
  total=$((total + lines))
  if ! difference=$("$clang_format" --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" -); then
    count=$(($(grep -c '^-' <<<"$difference") - 1)) # less the "---" header
    changed=$((changed + count))
    files=$((files + 1))
    echo "$file: $count line(s) would change"
    $show_diff && echo "$difference"
  fi
done < <(bash tools/cxx-files.sh)

share=$(awk -v c="$changed" -v t="$total" 'BEGIN { printf "%.2f", t ? 100 * c / t : 0 }')
echo "format: $files file(s), $changed of $total lines ($share%) would change"
[[ $files -eq 0 ]]
