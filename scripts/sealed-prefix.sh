# Sourced by test-env.sh and wine-exec.sh: the one rule for what a test
# prefix's dosdevices may hold, so that it cannot reach the host's files.
# c: is its only drive, inside the prefix; a drive a test maps for itself
# lies wholly inside the run's scratch folder; the serial and parallel ports
# that Wine links to devices may stay.
#
# A test may unmap and map its drive while another program checks the
# prefix, so each entry is read once and that one reading is judged.

# Whether the dosdevices entry LINK is allowed. Sets sealed_prefix_target
# to the target it read (empty when LINK is no link).
sealed_prefix_allows() {
  local link=$1 scratch reading
  sealed_prefix_target=
  # One readlink call: the target, or why there is none. An entry gone since
  # the folder was listed reaches nowhere; one that is no link is refused.
  if ! reading=$(LC_ALL=C readlink -v -- "$link" 2>&1); then
    case "$reading" in *": No such file or directory") return 0 ;; *) return 1 ;; esac
  fi
  sealed_prefix_target=$reading
  case "$(basename "$link")" in
    c:) [ "$reading" = "../drive_c" ] ;;
    com[0-9]*|lpt[0-9]*) case "$reading" in /dev/*) return 0 ;; *) return 1 ;; esac ;;
    [a-z]:)
      scratch=$(realpath -m -- "$(dirname "$link")/../drive_c/ardentwick/scratch")
      case "$reading" in /*) ;; *) reading=$(dirname "$link")/$reading ;; esac
      case "$(realpath -m -- "$reading")" in "$scratch"/?*) return 0 ;; *) return 1 ;; esac ;;
    *) return 1 ;;
  esac
}

# Fails, naming the entry, if PREFIX breaks the rule or has no c:.
sealed_prefix_check() {
  local prefix=$1 link
  for link in "$prefix"/dosdevices/*; do
    sealed_prefix_allows "$link" ||
      { echo "the prefix reaches outside itself through $link -> ${sealed_prefix_target:-(no link)}" >&2; return 1; }
  done
  [ -L "$prefix/dosdevices/c:" ] || { echo "the prefix has no c:" >&2; return 1; }
}

# Removes every entry the rule does not allow, then checks.
sealed_prefix_seal() {
  local prefix=$1 link
  for link in "$prefix"/dosdevices/*; do
    sealed_prefix_allows "$link" || rm -rf -- "$link"
  done
  sealed_prefix_check "$prefix"
}
