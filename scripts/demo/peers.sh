# shellcheck shell=bash
# The servers of the demo's sale on 127.0.0.1, each with its files in one folder of the build
# tree; sourced by whole_sale.sh, whose $native (the native tools) and $source_dir it uses. Every
# start_* function sets the server's port in a variable and records its process, and stop_peers
# ends the ones started, by their process ids.
python=/usr/bin/python3
peer_pids=()

stop_peers() {
  local pid
  for pid in "${peer_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  peer_pids=()
}

free_port() {
  "$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# wait_for_port NAME PORT LOG: up to ten seconds for a server to take connections.
wait_for_port() {
  local name=$1 port=$2 log=$3 _
  for _ in $(seq 100); do
    "$python" -c 'import socket, sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1).close()' "$port" \
      2>/dev/null && return 0
    kill -0 "${peer_pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  echo "$name did not start:" >&2
  cat "$log" >&2 || true
  return 1
}

# start_smtpd DIR: aiosmtpd storing each mail in the Maildir DIR/maildir (made by the handler:
# an empty folder would make it refuse mail); sets smtp_port.
start_smtpd() {
  local dir=$1
  "$python" -c 'import aiosmtpd' 2>/dev/null || { echo "aiosmtpd is missing: run scripts/install-deps.sh" >&2; return 1; }
  smtp_port=$(free_port)
  "$python" -m aiosmtpd -n -l "127.0.0.1:$smtp_port" -c aiosmtpd.handlers.Mailbox "$dir/maildir" \
    >"$dir/smtpd.log" 2>&1 &
  peer_pids+=($!)
  wait_for_port "the mail server" "$smtp_port" "$dir/smtpd.log"
}

# make_server_key DIR NAME: a throw-away P-256 key and certificate for 127.0.0.1 in
# DIR/NAME-key.pem and DIR/NAME-cert.pem, as a vendor makes its servers' keys; prints the pin of
# its public key as kdwcfg pin gives it (64 hexadecimal digits).
make_server_key() {
  local dir=$1 name=$2
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=127.0.0.1 -days 2 \
    -keyout "$dir/$name-key.pem" -out "$dir/$name-cert.pem" 2>"$dir/$name-openssl.log" ||
    { cat "$dir/$name-openssl.log" >&2; return 1; }
  "$native/kdwcfg" pin "$dir/$name-cert.pem" | sed -n 's/^ServerKeyPins = \["\([0-9a-f]*\)"\]$/\1/p'
}

# start_submission_smtpd DIR USER PASSWORD: aiosmtpd taking mail into DIR/maildir only after
# STARTTLS (its key in DIR/smtp-*.pem) and a log-on as USER; sets smtp_port.
start_submission_smtpd() {
  local dir=$1 user=$2 password=$3
  "$python" -c 'import aiosmtpd' 2>/dev/null || { echo "aiosmtpd is missing: run scripts/install-deps.sh" >&2; return 1; }
  smtp_port=$(free_port)
  "$python" "$source_dir/tests/win/smtp_submission_server.py" "$smtp_port" "$dir/maildir" "$dir/smtp-cert.pem" \
    "$dir/smtp-key.pem" "$user" "$password" >"$dir/smtpd.log" 2>&1 &
  peer_pids+=($!)
  wait_for_port "the mail server" "$smtp_port" "$dir/smtpd.log"
}

# start_ftpd ROOT LOG [CERT KEY]: pyftpdlib serving ROOT read-only to anonymous users; sets
# ftp_port. Given a certificate and its key, it demands explicit TLS for the log-on and every
# data connection.
start_ftpd() {
  local root=$1 log=$2
  shift 2
  "$python" -c 'import pyftpdlib' 2>/dev/null || { echo "pyftpdlib is missing: run scripts/install-deps.sh" >&2; return 1; }
  ftp_port=$(free_port)
  if [ $# -eq 2 ]; then
    # The tests' server, which also takes anonymous users; the named user it adds gets a
    # password of this run that nobody is told.
    "$python" "$source_dir/tests/win/ftp_server.py" "$root" "$ftp_port" demo "$(openssl rand -hex 12)" "$1" "$2" \
      >"$log" 2>&1 &
  else
    "$python" -m pyftpdlib -i 127.0.0.1 -p "$ftp_port" -d "$root" >"$log" 2>&1 &
  fi
  peer_pids+=($!)
  wait_for_port "the FTP server" "$ftp_port" "$log"
}

# start_orderd ORDERD DIR [FLAG...]: orderd on a port it picks, its database DIR/orders.db, the
# transaction password from DIR/password; sets orderd_port.
start_orderd() {
  local orderd=$1 dir=$2 _
  shift 2
  [ -x "$orderd" ] || { echo "orderd is not built ($orderd): build the native preset first" >&2; return 1; }
  "$orderd" --port 0 --db "$dir/orders.db" --password-file "$dir/password" "$@" >"$dir/orderd.log" 2>&1 &
  peer_pids+=($!)
  orderd_port=
  for _ in $(seq 100); do
    orderd_port=$(sed -n 's/^[0-9T:Z-]* orderd listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$dir/orderd.log")
    [ -n "$orderd_port" ] && return 0
    kill -0 "${peer_pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  echo "orderd did not start:" >&2
  cat "$dir/orderd.log" >&2
  return 1
}
