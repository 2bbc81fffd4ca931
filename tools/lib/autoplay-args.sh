# Sourced by the autoplay tools (level-table.sh, soak.sh): their "--name value" options, the
# game binary and the tools they need.
#   autoplay_args TOOL "name1 name2 ..." "$@"
# sets the shell variable of each given option's name (defaults are set before the call) and
# then `bin`, the game binary under $build; a wrong option, a missing binary or jq exit with 2.

autoplay_args() {
  local tool="$1" names=" $2 "
  shift 2
  while [ $# -gt 0 ]; do
    local name="${1#--}"
    if [ "$name" = "$1" ] || [[ "$names" != *" $name "* ]]; then
      echo "$tool: unknown argument $1" >&2
      exit 2
    fi
    [ $# -ge 2 ] || { echo "$tool: $1 needs a value" >&2; exit 2; }
    printf -v "$name" '%s' "$2"
    shift 2
  done
  bin="$build/app/arcblade"
  [ -x "$bin" ] || { echo "$tool: build first ($bin missing)" >&2; exit 2; }
  command -v jq >/dev/null || { echo "$tool: needs jq (tools/setup.sh installs it)" >&2; exit 2; }
  if [ -n "${assets:-}" ]; then
    [ -d "$assets" ] || { echo "$tool: --assets $assets is not a folder" >&2; exit 2; }
    assets_arg=(--assets "$assets")
  else
    assets_arg=()
  fi
}
