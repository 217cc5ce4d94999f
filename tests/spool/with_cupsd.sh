#!/bin/sh
# Runs COMMAND... beside a CUPS scheduler of its own: private configuration, spool and state
# folders, listening only on a private socket, with two cups-pdf queues (pdf-a4, the default,
# and pdf-letter). The cups-pdf backend reads its output folder only from
# /etc/cups/cups-pdf.conf, so the whole run happens in a private mount namespace where a
# private copy is bound over that file; the machine's own is never touched. COMMAND sees
# CUPS_SERVER, CUPS_SERVERROOT, COLOURBOOK_TEST_PDF_OUT (where the queues write their PDF
# files), COLOURBOOK_TEST_CUPS_LOGS (the scheduler's logs, every request in access_log) and
# COLOURBOOK_TEST_CUPSD_PID. Exit 77 (skipped) with a reason where that cannot be set up.
set -u
skip() {
  echo "SKIPPED: $*"
  exit 77
}

if [ -z "${COLOURBOOK_PRIVATE_MOUNTS:-}" ]; then
  for tool in cupsd lpadmin lpstat pdftoppm unshare; do
    command -v "$tool" >/dev/null 2>&1 || PATH="$PATH:/usr/sbin"
    command -v "$tool" >/dev/null 2>&1 ||
      skip "$tool is missing (Debian packages cups, cups-client, poppler-utils)"
  done
  [ -x /usr/lib/cups/backend/cups-pdf ] && [ -f /etc/cups/cups-pdf.conf ] ||
    skip "the cups-pdf queue is missing (Debian package printer-driver-cups-pdf)"
  [ "$(id -u)" = 0 ] || skip "a private mount namespace (unshare -m) needs root"
  COLOURBOOK_PRIVATE_MOUNTS=1 PATH="$PATH:/usr/sbin" exec unshare -m "$0" "$@" ||
    skip "no private mount namespace here"
fi

dir=$(mktemp -d /tmp/colourbook-cups-XXXXXX) || skip "no temporary folder"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" && wait "$pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
mkdir -p "$dir/conf/ppd" "$dir/spool" "$dir/cache" "$dir/state" "$dir/logs" "$dir/out" "$dir/home"
mkdir -p "$dir/tmp"
# The filters run as lp: they must reach the queues' files and a folder of their own.
chmod 0755 "$dir" "$dir/conf"
chmod 1777 "$dir/out" "$dir/tmp"
socket="$dir/cups.sock"
cat >"$dir/conf/cupsd.conf" <<CONF
Listen $socket
LogLevel ${COLOURBOOK_CUPS_LOG_LEVEL:-warn}
AccessLogLevel all
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ServerBin /usr/lib/cups
ErrorLog $dir/logs/error_log
AccessLog $dir/logs/access_log
PageLog $dir/logs/page_log
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root lpadmin
Sandboxing Relaxed
CONF
sed "s#^Out .*#Out $dir/out#" /etc/cups/cups-pdf.conf >"$dir/conf/cups-pdf.conf"
echo "Label 1" >>"$dir/conf/cups-pdf.conf"
mount --bind "$dir/conf/cups-pdf.conf" /etc/cups/cups-pdf.conf || skip "cannot bind-mount cups-pdf.conf"

cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" &
pid=$!
export CUPS_SERVER="$socket" CUPS_SERVERROOT="$dir/conf" HOME="$dir/home"
unset LPDEST PRINTER
up=
for _ in $(seq 100); do
  lpstat -r >/dev/null 2>&1 && up=1 && break
  sleep 0.1
done
[ -n "$up" ] || skip "the private scheduler did not start: $(cat "$dir/logs/error_log" 2>/dev/null)"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
queues() {
  lpadmin -p pdf-a4 -E -v cups-pdf:/ -P "$ppd" -o media=iso_a4_210x297mm &&
    lpadmin -p pdf-letter -E -v cups-pdf:/ -P "$ppd" -o media=na_letter_8.5x11in &&
    lpadmin -d pdf-a4
}
# lpadmin warns that printer drivers are deprecated; cups-pdf comes as one. A scheduler that
# has just started may still refuse the first connection.
made=
for _ in $(seq 50); do
  queues 2>"$dir/logs/lpadmin" && made=1 && break
  sleep 0.1
done
[ -n "$made" ] || skip "the cups-pdf queues could not be made: $(cat "$dir/logs/lpadmin")"

COLOURBOOK_TEST_PDF_OUT="$dir/out" COLOURBOOK_TEST_CUPS_LOGS="$dir/logs" \
  COLOURBOOK_TEST_CUPSD_PID="$pid" "$@"
