#!/usr/bin/env bash
# The class-folder set-ups of docs/CLASSROOM.md and docs/INSTALL.md, run as
# written with real users: a teacher, two students in the class group and one
# user outside it. Each "<!-- as root -->" or "<!-- as teacher -->" block of a
# section is run in order (root's lines without their "sudo", the teacher's
# through setpriv with the teacher's own groups, as after a new login), the
# "<!-- stat output -->" block is compared with what the block before it
# printed last, then the students and the outsider use the folder. The only
# words changed are the names the pages stand for: teacher, alice, students
# and /srv/fitwright/classe.
#   classroom_test.sh BUILD_DIR      (exit 77 = skipped: needs root, useradd, setpriv)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "$1" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ] || ! command -v useradd >/dev/null || ! command -v setpriv >/dev/null; then
  echo "SKIP: creating users needs root, useradd and setpriv" >&2
  exit 77
fi

suffix=$$
teacher=fwteach$suffix
alice=fwalice$suffix
bob=fwbob$suffix
outsider=fwout$suffix
group=fwclass$suffix
scratch=$(mktemp -d)
chmod 755 "$scratch"
cleanup() {
  for user in "$teacher" "$alice" "$bob" "$outsider"; do userdel "$user" >/dev/null 2>&1 || true; done
  for name in "$group" "$teacher" "$alice" "$bob" "$outsider"; do groupdel "$name" >/dev/null 2>&1 || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
for user in "$teacher" "$alice" "$bob" "$outsider"; do
  useradd -M -U -s /bin/bash "$user"
  mkdir -p "$scratch/home/$user" && chown "$user:" "$scratch/home/$user"
done
mkdir -p "$scratch/bin"
ln -s "$build/app/fitwright" "$scratch/bin/fitwright"
ln -s "$build/tools/fitwright-db/fitwright-db" "$scratch/bin/fitwright-db"
printf 'wait 200\n' >"$scratch/script.txt"
chmod 644 "$scratch/script.txt"

# Runs a command as USER (root for root) in a clean environment; extra
# NAME=value words go before the command.
as() {
  local user=$1
  shift
  local environment=(HOME="$scratch/home/$user" PATH="$scratch/bin:/usr/bin:/bin" LANG=C.UTF-8
    FITWRIGHT_ADMIN_CONFIG="$scratch/none.conf")
  while [ $# -gt 0 ] && [[ "$1" == *=* ]]; do environment+=("$1"); shift; done
  if [ "$user" = root ]; then
    env -i HOME=/root "${environment[@]:1}" "$@"
  else
    setpriv --reuid="$user" --regid="$user" --init-groups env -i "${environment[@]}" "$@"
  fi
}

# The blocks of one section of a page: "ROLE<TAB>line" for each line, with
# "--- ROLE" between blocks; ROLE is ROOT, TEACHER or STAT (capitals: the
# names the pages stand for are replaced in the lines).
blocks_of() {  # blocks_of PAGE HEADING
  awk -v heading="$2" '
    /^#/ { inside = (index($0, heading) == 1) }
    !inside { next }
    { line = $0; sub(/^[ \t]+/, "", line) }
    line ~ /^<!-- as root -->$/ { role = "ROOT"; next }
    line ~ /^<!-- as teacher -->$/ { role = "TEACHER"; next }
    line ~ /^<!-- stat output -->$/ { role = "STAT"; next }
    role != "" && line ~ /^```/ && !open { open = 1; print "--- " role; next }
    open && line ~ /^```$/ { open = 0; role = ""; next }
    open { print role "\t" line }
  ' "$1" | sed -e "s|/srv/fitwright/classe|$folder|g" -e "s/\bteacher\b/$teacher/g" \
    -e "s/\balice\b/$alice/g" -e "s/\bstudents\b/$group/g"
}

# Runs the section's blocks; the last block's output is compared with a stat block.
run_section() {  # run_section PAGE HEADING
  local page=$1 heading=$2 role="" block="" last="" expected=""
  blocks_of "$page" "$heading" >"$scratch/blocks"
  grep -q '^--- ' "$scratch/blocks" || fail "$page: no commands under '$heading'"
  flush() {
    case "$role" in
      ROOT) bash -euc "$(printf '%s\n' "$block" | sed 's/^sudo //')" >"$scratch/last" 2>&1 ||
        fail "$page, as root: $(cat "$scratch/last")" ;;
      TEACHER)
        printf '%s\n' "$block" >"$scratch/block.sh" && chmod 644 "$scratch/block.sh"
        (cd "$scratch" && as "$teacher" bash -eu "$scratch/block.sh") >"$scratch/last" 2>&1 ||
          fail "$page, as the teacher: $(cat "$scratch/last")" ;;
      STAT)
        expected=$(printf '%s\n' "$block")
        last=$(tail -n "$(printf '%s\n' "$block" | wc -l)" "$scratch/last")
        [ "$last" = "$expected" ] || fail "$page '$heading': the check printed
$last
instead of
$expected" ;;
    esac
    block=""
  }
  while IFS= read -r entry; do
    if [[ "$entry" == "--- "* ]]; then
      [ -n "$role" ] && flush
      role=${entry#--- }
      continue
    fi
    block+="${block:+$'\n'}${entry#*$'\t'}"
  done <"$scratch/blocks"
  [ -n "$role" ] && flush
  return 0
}

# A user's reset of the folder is refused for its rights, never as "in use".
expect_refused_reset() {  # expect_refused_reset USER
  local status=0
  as "$1" fitwright --reset-tables --data-dir "$folder" >"$scratch/out" 2>"$scratch/err" || status=$?
  [ "$status" -eq 73 ] || fail "$1's reset ended with $status: $(cat "$scratch/out" "$scratch/err")"
  grep -qF "pas le droit d'écrire dans $folder" "$scratch/out" || fail "$1's reset: $(cat "$scratch/out")"
  grep -qF "no right to write in $folder" "$scratch/err" || fail "$1's reset: $(cat "$scratch/err")"
  if grep -q "in use" "$scratch/out" "$scratch/err"; then fail "$1's reset says 'in use'"; fi
}
expect_run() {  # expect_run USER [NAME=value...]: a headless start and end on the folder
  local user=$1 status=0
  shift
  as "$user" "$@" fitwright --headless "$scratch/script.txt" --data-dir "$folder" \
    >"$scratch/out" 2>"$scratch/err" || status=$?
  [ "$status" -eq 0 ] || fail "$user's run ended with $status: $(cat "$scratch/err")"
}
expect_rights() {  # expect_rights MODE GROUP: the four files of the folder
  local name line
  for name in norme.ind norme.dat .fitwright.lock .fitwright-shipped; do
    line=$(stat -c '%A %G' "$folder/$name")
    [ "$line" = "$1 $2" ] || fail "$name is '$line', not '$1 $2'"
  done
}

# Set-up 1 of both pages: the teacher writes, the students read.
for section in "docs/CLASSROOM.md|## Set-up 1" "docs/INSTALL.md|## A class on one shared folder"; do
  folder="$scratch/srv-${#section}/classe"
  mkdir -p "$(dirname "$folder")" && chmod 755 "$(dirname "$folder")"
  run_section "$here/${section%%|*}" "${section#*|}"
  expect_refused_reset "$alice"
  expect_refused_reset "$outsider"
  expect_run "$alice"
  [ -z "$(cat "$scratch/err")" ] || fail "a student's read-only run said: $(cat "$scratch/err")"
  as "$teacher" fitwright --reset-tables --data-dir "$folder" >"$scratch/out" 2>&1 ||
    fail "the teacher's second reset: $(cat "$scratch/out")"
  grep -q "no backup made" "$scratch/out" || fail "the teacher's second reset: $(cat "$scratch/out")"
  if ls -d "$folder"/backup-* >/dev/null 2>&1; then fail "a reset of shipped tables made a backup"; fi
done

# Set-up 2: the whole class writes.
folder="$scratch/srv-class/classe"
mkdir -p "$(dirname "$folder")" && chmod 755 "$(dirname "$folder")"
run_section "$here/docs/CLASSROOM.md" "## Set-up 2"
usermod -aG "$group" "$bob"  # "and every other student"
as "$alice" fitwright --reset-tables --data-dir "$folder" >"$scratch/out" 2>&1 ||
  fail "a student's reset: $(cat "$scratch/out")"
expect_rights -rw-rw-r-- "$group"
# A lock file made anew by a student's start takes the tables' rights, so
# another student may still reset.
rm "$folder/.fitwright.lock"
expect_run "$alice"
expect_rights -rw-rw-r-- "$group"
as "$bob" fitwright --reset-tables --data-dir "$folder" >"$scratch/out" 2>&1 ||
  fail "the second student's reset after the first one's start: $(cat "$scratch/out")"
# Hidden files left with other rights (an older version's, a hand's chmod)
# are mended by their owner's next start.
chmod 644 "$folder/.fitwright.lock" "$folder/.fitwright-shipped"
chown "$teacher" "$folder/.fitwright.lock" "$folder/.fitwright-shipped"
expect_run "$teacher"
expect_rights -rw-rw-r-- "$group"
# A newer shipped set is brought in by a student's start.
sed '2s/^\([^,]*,[^,]*,[^,]*\),[^,]*,/\1,999,/' "$here/data/limits.csv" >"$scratch/limits-v2.csv"
"$build/tools/fitwright-db/fitwright-db" build --shipped-set "$scratch/limits-v2.csv" "$scratch/v2" >/dev/null 2>&1
touch -d '+1 hour' "$scratch/v2/norme.ind" "$scratch/v2/norme.dat"
chmod -R a+rX "$scratch/v2"
expect_run "$bob" FITWRIGHT_DATA_SOURCE="$scratch/v2"
grep -q "updated to the newer shipped set" "$scratch/err" || fail "a student's start: $(cat "$scratch/err")"
cmp -s "$folder/norme.dat" "$scratch/v2/norme.dat" || fail "the newer shipped set is not in the folder"
expect_rights -rw-rw-r-- "$group"
expect_refused_reset "$outsider"
expect_run "$outsider"
"$build/tools/fitwright-db/fitwright-db" check "$folder" >/dev/null || fail "fitwright-db check"
echo "class folders OK"
