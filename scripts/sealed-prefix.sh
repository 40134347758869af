# Sourced by test-env.sh and wine-exec.sh: the one rule for what a test
# prefix's dosdevices may hold, so that it cannot reach the host's files.
# c: is its only drive, inside the prefix; a drive a test maps for itself
# lies wholly inside the run's scratch folder; the serial and parallel ports
# that Wine links to devices may stay.

# Whether the dosdevices entry LINK is allowed.
sealed_prefix_allows() {
  local link=$1 scratch target
  scratch=$(realpath -m -- "$(dirname "$link")/../drive_c/ardentwick/scratch")
  case "$(basename "$link")" in
    c:) [ "$(readlink "$link")" = "../drive_c" ] ;;
    com[0-9]*|lpt[0-9]*) case "$(readlink "$link")" in /dev/*) return 0 ;; *) return 1 ;; esac ;;
    [a-z]:)
      # A test may remove its drive while another test checks the prefix.
      target=$(readlink -- "$link") || { [ ! -e "$link" ] && [ ! -L "$link" ]; return; }
      case "$target" in /*) ;; *) target=$(dirname "$link")/$target ;; esac
      case "$(realpath -m -- "$target")" in "$scratch"/?*) return 0 ;; *) return 1 ;; esac ;;
    *) return 1 ;;
  esac
}

# Fails, naming the entry, if PREFIX breaks the rule or has no c:.
sealed_prefix_check() {
  local prefix=$1 link
  for link in "$prefix"/dosdevices/*; do
    sealed_prefix_allows "$link" ||
      { echo "the prefix reaches outside itself through $link -> $(readlink -- "$link")" >&2; return 1; }
  done
  [ -L "$prefix/dosdevices/c:" ] || { echo "the prefix has no c:" >&2; return 1; }
}

# Removes every entry the rule does not allow, then checks.
sealed_prefix_seal() {
  local prefix=$1 link
  for link in "$prefix"/dosdevices/*; do
    sealed_prefix_allows "$link" || rm -f -- "$link"
  done
  sealed_prefix_check "$prefix"
}
