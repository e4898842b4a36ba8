#!/usr/bin/env bash
# Runs a command next to a real FTP server on a free port of 127.0.0.1: pyftpdlib (anonymous and
# the user "kdwtest" with password "ftp-pass") or vsftpd (anonymous only), both serving a folder
# of their own read-only. The command gets the port, the folder (as Wine sees it), the folder as
# the server names it (paths of a file start with it) and the server's kind in KDW_TEST_FTP_PORT,
# KDW_TEST_FTP_ROOT, KDW_TEST_FTP_PATH and KDW_TEST_FTP_SERVER; the server is stopped afterwards.
#   with_ftpd.sh pyftpdlib|vsftpd COMMAND [ARGUMENT...]
set -euo pipefail
kind=$1
shift
python=/usr/bin/python3
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/kdw-ftpd.XXXXXX")
mkdir "$work/root"
chmod 755 "$work" "$work/root"
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

port=$("$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
case "$kind" in
  pyftpdlib)
    "$python" -c 'import pyftpdlib' 2>/dev/null || { echo "pyftpdlib is missing: run scripts/install-deps.sh" >&2; exit 1; }
    "$python" "$here/ftp_server.py" "$work/root" "$port" kdwtest ftp-pass > "$work/ftpd.log" 2>&1 &
    pid=$!
    served_path=
    ;;
  vsftpd)
    [ -x /usr/sbin/vsftpd ] || { echo "vsftpd is missing: run scripts/install-deps.sh" >&2; exit 1; }
    mkdir "$work/empty"
    # Runs as whoever starts it: no root rights needed, active mode from any port. Without root
    # it cannot change its root directory, so a file's path is its path on this machine.
    served_path=$work/root
    cat > "$work/vsftpd.conf" <<CONF
listen=YES
listen_address=127.0.0.1
listen_port=$port
background=NO
run_as_launching_user=YES
anonymous_enable=YES
anon_root=$work/root
no_anon_password=YES
local_enable=NO
write_enable=NO
connect_from_port_20=NO
port_enable=YES
seccomp_sandbox=NO
secure_chroot_dir=$work/empty
xferlog_enable=YES
vsftpd_log_file=$work/ftpd.log
dual_log_enable=YES
CONF
    /usr/sbin/vsftpd "$work/vsftpd.conf" >> "$work/ftpd.log" 2>&1 &
    pid=$!
    ;;
  *) echo "unknown FTP server: $kind (pyftpdlib or vsftpd)" >&2; exit 2 ;;
esac

up=
for _ in $(seq 100); do
  if "$python" -c 'import socket, sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1).close()' "$port" \
       2>/dev/null; then up=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$up" ] || { echo "$kind did not start:" >&2; cat "$work/ftpd.log" >&2 || true; exit 1; }

export KDW_TEST_FTP_PORT=$port KDW_TEST_FTP_ROOT="Z:$work/root" KDW_TEST_FTP_PATH=$served_path KDW_TEST_FTP_SERVER=$kind
status=0
"$@" || status=$?
[ "$status" -eq 0 ] || { echo "$kind log:" >&2; tail -n 40 "$work/ftpd.log" >&2 || true; }
exit "$status"
