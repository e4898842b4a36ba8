# A print server of our own for the printing tests and the demo, sourced by scripts/test.sh
# and scripts/demo.sh: a cupsd whose configuration, spool, logs, printers and socket all live
# in one folder of the build tree, run as the calling user (no root rights), with one printer,
# PDF, the default of this server only. Its jobs land as PostScript in one file of that folder.
# The machine's own print server, printers and default printer are never touched: everything
# reaches ours through CUPS_SERVER, which libcups (lpstat, lpadmin, Wine) reads.
#
#   . scripts/print-server.sh
#   print_server_start FOLDER   starts it; exports CUPS_SERVER and KDW_PRINT_JOB (the job file)
#   print_server_stop           stops it (safe to call when none was started)
#
# Wine takes the printer list when its session starts: start the server first, then the
# session (end an older one with wineserver -k).

print_server_pid=""
print_server_socket_dir=""

# True once our server answers on its socket.
print_server_running() { lpstat -r 2>/dev/null | grep -qx 'scheduler is running'; }

print_server_start() {
  local dir
  dir=$(mkdir -p "$1" && cd "$1" && pwd)
  print_server_stop
  # A fresh server every time: no jobs, printers or settings left from a run before.
  rm -rf "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" "$dir/ppd" "$dir/run" "$dir/out"
  mkdir -p "$dir/spool/tmp" "$dir/cache" "$dir/state/certs" "$dir/log" "$dir/ppd" "$dir/out"
  # A Unix socket path holds at most 107 bytes; a deep checkout gets a short folder in TMPDIR.
  local run="$dir/run"
  if [ ${#run} -gt 90 ]; then
    print_server_socket_dir=$(mktemp -d "${TMPDIR:-/tmp}/kdw-cups.XXXXXX")
    run=$print_server_socket_dir
  else
    mkdir -p "$run"
  fi
  chmod 700 "$dir/spool" "$dir/state" "$run"

  cat >"$dir/cupsd.conf" <<EOF
# Our own print server: local socket only, no sharing, no browsing, anyone on the socket may
# administer it (the socket's folder is private to the user who started it).
Listen $run/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
LogLevel warn
MaxLogSize 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
EOF
  # cupsd runs its filters as the user who starts it; root is the one user it refuses for
  # that, and then keeps its own default (lp).
  local group run_as=""
  group=$(id -gn)
  [ "$(id -u)" -eq 0 ] || run_as="User $(id -un)
Group $group"
  cat >"$dir/cups-files.conf" <<EOF
# Every file of our own print server lives in its folder; the job file is its only printer.
FileDevice Yes
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
$run_as
SystemGroup $group
EOF

  export CUPS_SERVER="$run/cups.sock"
  export KDW_PRINT_JOB="$dir/out/job.ps"
  /usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
  print_server_pid=$!
  for _ in $(seq 100); do
    print_server_running && break
    kill -0 "$print_server_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! print_server_running; then
    echo "our print server (cupsd) did not start; its messages:" >&2
    cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tail -n 20 >&2
    print_server_stop
    return 1
  fi
  # lpadmin warns on every run that PPD drivers are deprecated: shown only when it fails. Like
  # cupsd it lives in /usr/sbin, which is not on an ordinary user's PATH.
  if ! { /usr/sbin/lpadmin -p PDF -E -v "file://$KDW_PRINT_JOB" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd &&
    /usr/sbin/lpadmin -d PDF; } 2>"$dir/log/lpadmin.out"; then
    echo "could not set up printer PDF on our print server:" >&2
    cat "$dir/log/lpadmin.out" >&2
    print_server_stop
    return 1
  fi
}

print_server_stop() {
  if [ -n "$print_server_pid" ]; then
    kill "$print_server_pid" 2>/dev/null || true
    wait "$print_server_pid" 2>/dev/null || true
    print_server_pid=""
  fi
  if [ -n "$print_server_socket_dir" ]; then
    rm -rf "$print_server_socket_dir"
    print_server_socket_dir=""
  fi
}

# Waits up to thirty seconds for every job on our server to be done and its output written;
# false when none arrived. Needs only CUPS_SERVER and KDW_PRINT_JOB, so a test can call it.
print_server_wait_job() {
  for _ in $(seq 60); do
    [ -s "$KDW_PRINT_JOB" ] && [ -z "$(lpstat -o 2>/dev/null)" ] && return 0
    sleep 0.5
  done
  return 1
}
