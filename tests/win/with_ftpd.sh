#!/usr/bin/env bash
# Runs a command next to a real FTP server on a free port of 127.0.0.1: pyftpdlib (anonymous, the
# user "kdwtest" with password "ftp-pass", "kdwslow" with "slow-pass", whose downloads come at
# about 10 MB/s, "kdwnosize" with "nosize-pass", refused SIZE, and "kdwrouter" with
# "router-pass", whose active data connections never come; its subfolder "members" only for the
# named users) or vsftpd (anonymous only), both serving a folder of their own read-only, in
# active and passive mode. The command gets the port, the folder (as Wine
# sees it), the folder as the server names it (paths of a file start with it) and the server's
# kind in KDW_TEST_FTP_PORT, KDW_TEST_FTP_ROOT, KDW_TEST_FTP_PATH and KDW_TEST_FTP_SERVER; the
# server is stopped afterwards.
# In the command's arguments "@FTP@" becomes the served folder's address ("127.0.0.1:PORT" and
# the folder's path as the server names it) and "@FTPWORK@" the server's work folder, so that an
# order server started by the command can name the download. With --signed-update, the native
# kdwcfg makes a vendor key pair (@FTPWORK@/vendor.pem, .pub; the public key in hexadecimal in
# KDW_TEST_UPDATE_KEY), the vendor's signed release (@FTPWORK@/release/setup.zip and its .sig,
# for setup.zip version 2.00.1), the same file served as setup.zip, a copy with one byte changed
# served as tampered/setup.zip, the same file signed for version 1.00.0
# (@FTPWORK@/downgrade/setup.zip and its .sig) and a signature of it for the name other.zip
# (@FTPWORK@/renamed.sig); the work folder as Wine sees it is in KDW_TEST_FTP_WORK.
# With --tls, the server speaks explicit TLS (AUTH TLS) with a throw-away P-256 certificate made
# here and demands it for the log-on and every data connection; the test gets the pin of its key
# (64 hexadecimal digits) in KDW_TEST_FTP_PIN. The server's log, which names every command it
# received, is in KDW_TEST_FTP_LOG (as Wine sees it).
#   with_ftpd.sh [--signed-update KDWCFG] [--tls] pyftpdlib|vsftpd COMMAND [ARGUMENT...]
set -euo pipefail
kdwcfg=
tls=
while true; do
  case "$1" in
    --signed-update) kdwcfg=$2; shift 2 ;;
    --tls) tls=1; shift ;;
    *) break ;;
  esac
done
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
tls_args=()
if [ -n "$tls" ]; then
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=localhost -days 2 \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
  KDW_TEST_FTP_PIN=$(openssl x509 -in "$work/cert.pem" -pubkey -noout | openssl pkey -pubin -outform DER | sha256sum | cut -d' ' -f1)
  export KDW_TEST_FTP_PIN
  tls_args=("$work/cert.pem" "$work/key.pem")
fi
case "$kind" in
  pyftpdlib)
    "$python" -c 'import pyftpdlib, OpenSSL' 2>/dev/null ||
      { echo "pyftpdlib or python3-openssl is missing: run scripts/install-deps.sh" >&2; exit 1; }
    "$python" "$here/ftp_server.py" "$work/root" "$port" kdwtest ftp-pass "${tls_args[@]}" > "$work/ftpd.log" 2>&1 &
    pid=$!
    served_path=
    ;;
  vsftpd)
    [ -x /usr/sbin/vsftpd ] || { echo "vsftpd is missing: run scripts/install-deps.sh" >&2; exit 1; }
    mkdir "$work/empty"
    # Runs as whoever starts it: no root rights needed, active mode from any port. Without root
    # it cannot change its root directory, so a file's path is its path on this machine. Its logs
    # stay in the work folder: the transfer log's default is in /var/log, which only root may write.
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
xferlog_file=$work/xferlog
dual_log_enable=YES
log_ftp_protocol=YES
CONF
    if [ -n "$tls" ]; then
      # TLS for the anonymous log-on and its data connections, as for local users, on a
      # modern cipher list (vsftpd's own default is one outdated cipher). Wine's Schannel does not
      # resume the control connection's TLS session on the data connection, which vsftpd demands
      # by default: here it takes a data connection with a session of its own.
      cat >> "$work/vsftpd.conf" <<CONF
ssl_enable=YES
rsa_cert_file=$work/cert.pem
rsa_private_key_file=$work/key.pem
allow_anon_ssl=YES
force_anon_logins_ssl=YES
force_anon_data_ssl=YES
force_local_logins_ssl=YES
force_local_data_ssl=YES
ssl_ciphers=HIGH
require_ssl_reuse=NO
CONF
    fi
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

if [ -n "$kdwcfg" ]; then
  [ -x "$kdwcfg" ] || { echo "kdwcfg is not built ($kdwcfg): build the native preset first" >&2; exit 1; }
  mkdir -p "$work/release" "$work/downgrade" "$work/root/tampered"
  "$kdwcfg" keygen "$work/vendor.pem" "$work/vendor.pub" > /dev/null
  head -c 300007 /dev/urandom > "$work/release/setup.zip"
  "$kdwcfg" sign "$work/vendor.pem" "$work/release/setup.zip" --version 2.00.1 > /dev/null
  cp "$work/release/setup.zip" "$work/downgrade/setup.zip"
  "$kdwcfg" sign "$work/vendor.pem" "$work/downgrade/setup.zip" --version 1.00.0 > /dev/null
  "$kdwcfg" sign "$work/vendor.pem" "$work/release/setup.zip" --version 2.00.1 --name other.zip \
    -o "$work/renamed.sig" > /dev/null
  cp "$work/release/setup.zip" "$work/root/setup.zip"
  cp "$work/release/setup.zip" "$work/root/tampered/setup.zip"
  printf 'X' | dd of="$work/root/tampered/setup.zip" bs=1 seek=123456 conv=notrunc 2>/dev/null
  KDW_TEST_UPDATE_KEY=$("$kdwcfg" pubkey "$work/vendor.pub" | sed -n 's/^UpdatePublicKey = "\([0-9A-F]*\)"$/\1/p')
  export KDW_TEST_UPDATE_KEY
fi

args=()
for a in "$@"; do
  a=${a//@FTP@/127.0.0.1:$port$served_path}
  args+=("${a//@FTPWORK@/$work}")
done

export KDW_TEST_FTP_PORT=$port KDW_TEST_FTP_ROOT="Z:$work/root" KDW_TEST_FTP_WORK="Z:$work" KDW_TEST_FTP_PATH=$served_path KDW_TEST_FTP_SERVER=$kind
export KDW_TEST_FTP_LOG="Z:$work/ftpd.log"
status=0
"${args[@]}" || status=$?
[ "$status" -eq 0 ] || { echo "$kind log:" >&2; tail -n 40 "$work/ftpd.log" >&2 || true; }
exit "$status"
