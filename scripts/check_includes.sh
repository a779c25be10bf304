#!/usr/bin/env bash
# Checks that every folder includes only the folders allowed to it
# (docs/ARCHITECTURE.md, "Adding a program"):
#
#   folder                 may include
#   platform/              platform, printout
#   printout/              printout, platform (printer text to PDF and HTML
#                          pages: beside platform/, whose printers use it)
#   common/                common, platform
#   definition/            definition, common, platform
#   datafile/              datafile, definition, common, platform
#   display/               display, definition, common, platform (a definition
#                          on the screen)
#   report/                report, common, definition, platform,
#                          printout/printer_codes.h (the printer types' codes)
#   query/                 query, datafile, definition, common, platform
#   multirun/              multirun, query, datafile, definition, common, platform
#   main/ (ORBIT1)         main, common, definition, datafile, platform
#   layout/, forms/        their own folder, common, definition, display, platform
#   entry/                 entry, query, common, definition, datafile, display,
#                          platform
#   multi/                 multi, multirun, query, common, definition, datafile,
#                          platform
#   sqlbridge/             sqlbridge, datafile, definition, common, platform
#   procedures/, relations/  their own folder, common, platform
#   siblings/ (stand-ins)  siblings/stand_in*, common, platform
#   siblings/<name>/       siblings/<name>, siblings/record_entry (the data-entry
#                          screen the data-entry siblings share), common,
#                          definition, datafile, display, report, query,
#                          multirun, platform
#   tools/                 tools, query, multirun, report, printout, datafile,
#                          definition, common, platform (the headless console
#                          included: a tool makes the runtime it runs on)
#
# Above platform/ no folder includes a concrete console
# (terminal_console.h, headless_console.h): programs see the Console; only
# the tools make a headless one. app/, tests/ and fuzz/ host and drive the
# programs and are not checked.
#
# Usage: scripts/check_includes.sh [source-dir]   (default: the checkout)
#        scripts/check_includes.sh --self-test
# Exit status 0 when every include is allowed, 1 otherwise (each offending
# include is listed as file:line).
set -euo pipefail

allowed_for() {
  # Prints the allowed include prefixes of a source file's path.
  local path=$1 top rest name
  top=${path%%/*}
  case $top in
    platform | printout) echo "platform/ printout/" ;;
    common) echo "common/ platform/" ;;
    definition) echo "definition/ common/ platform/" ;;
    datafile) echo "datafile/ definition/ common/ platform/" ;;
    display) echo "display/ definition/ common/ platform/" ;;
    main) echo "main/ common/ definition/ datafile/ platform/" ;;
    layout | forms) echo "$top/ common/ definition/ display/ platform/" ;;
    report) echo "report/ common/ definition/ platform/ printout/printer_codes.h" ;;
    query) echo "query/ datafile/ definition/ common/ platform/" ;;
    multirun) echo "multirun/ query/ datafile/ definition/ common/ platform/" ;;
    entry) echo "entry/ query/ common/ definition/ datafile/ display/ platform/" ;;
    multi) echo "multi/ multirun/ query/ common/ definition/ datafile/ platform/" ;;
    sqlbridge) echo "sqlbridge/ datafile/ definition/ common/ platform/" ;;
    procedures | relations) echo "$top/ common/ platform/" ;;
    tools) echo "tools/ query/ multirun/ report/ printout/ sqlbridge/ datafile/ definition/ common/ platform/" ;;
    siblings)
      rest=${path#siblings/}
      if [[ $rest == */* ]]; then
        name=${rest%%/*}
        echo "siblings/$name/ siblings/record_entry/ common/ definition/ datafile/ display/ report/ query/ multirun/ platform/"
      else
        echo "siblings/stand_in common/ platform/"
      fi
      ;;
    *) echo "*" ;;
  esac
}

# Checks the tree below $1; prints each offending include.
check_tree() {
  local root=$1 failures=0 file rel line number target allowed ok prefix
  while IFS= read -r file; do
    rel=${file#"$root"/}
    allowed=$(allowed_for "$rel")
    [[ $allowed == "*" ]] && continue
    while IFS=: read -r number line; do
      target=${line#*\"}
      target=${target%%\"*}
      [[ $target == */* ]] || target="${rel%/*}/$target"  # a file beside it
      ok=0
      for prefix in $allowed; do
        if [[ $target == "$prefix"* ]]; then ok=1; break; fi
      done
      case $target in
        platform/terminal_console.h)
          [[ ${rel%%/*} == platform ]] || ok=0 ;;
        platform/headless_console.h)
          [[ ${rel%%/*} == platform || ${rel%%/*} == tools ]] || ok=0 ;;
      esac
      if [[ $ok == 0 ]]; then
        echo "$rel:$number: includes \"$target\"; ${rel%%/*}/ may include only: $allowed"
        failures=$((failures + 1))
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  done < <(find "$root" \( -path "$root/build" -o -path "$root/.git" \) -prune -o \
             -type f \( -name '*.h' -o -name '*.cpp' \) -print | sort)
  [[ $failures == 0 ]]
}

self_test() {
  local dir
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' RETURN
  mkdir -p "$dir/layout" "$dir/siblings/design" "$dir/app" "$dir/tools"
  printf '#include "common/runtime.h"\n#include "definition/definition.h"\n' > "$dir/layout/ok.cpp"
  printf '#include "datafile/family.h"\n' > "$dir/layout/bad.cpp"
  printf '#include "query/query_eval.h"\n#include "multi/panmulti.h"\n' > "$dir/siblings/design/d.cpp"
  printf '#include "layout/anything.h"\n' > "$dir/app/family.cpp"
  printf '#include "platform/headless_console.h"\n#include "main/orbit1.h"\n' > "$dir/tools/t.cpp"
  local out
  out=$(check_tree "$dir" || true)
  if [[ $(grep -c . <<< "$out") != 3 || $out != *"layout/bad.cpp:1:"* ||
        $out != *"siblings/design/d.cpp:2:"* || $out != *"tools/t.cpp:2:"* ]]; then
    echo "self-test failed; the check reported:"
    echo "$out"
    return 1
  fi
  echo "self-test passed"
}

if [[ ${1:-} == --self-test ]]; then
  self_test
  exit
fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
if check_tree "$root"; then
  echo "includes: every folder includes only what it may"
else
  exit 1
fi
