#!/usr/bin/python3
"""A hostile server on 127.0.0.1 for the DLL's network forms, or a recorder of a real exchange.

serve: listens on a free port, writes it to PORT-FILE, and meets each connection as the first
line of PLAN-FILE says at that moment (the test rewrites it between its cases):
  garbage        bytes that are no reply of any protocol, each line ended by CRLF, then silence
  endless        a reply line that never ends: bytes without CRLF until the client leaves
  silent         nothing at all: the connection stays open until the client leaves
  cut N          the recorded exchange, cut after N of the server's bytes (data bytes count
                 too); every connection of the server is closed at the cut
  stall N        as cut, but the connections stay open and silent at the cut
  reset N        as cut, but the control connection ends with a reset (RST) instead of a close
  tls-cut N      for a TLS client: reads its first handshake record, answers with the start of a
                 handshake record that announces more than N bytes and sends N of them, and
                 closes: a handshake cut short
The recorded exchange (TRANSCRIPT, JSON) is a list of steps: ["S", text] the server says text,
["C", text] the server reads what the client says in place of the recorded text (as many lines,
a mail's text up to its end, or bytes until the client pauses), ["D", text] the server connects to the address of the client's last PORT
command and sends text as the file, then closes that connection.

record: a proxy on LISTEN-PORT to 127.0.0.1:UPSTREAM-PORT that writes the exchange of its
first connection to TRANSCRIPT, the server's side as "S" steps and the client's as "C" steps.

  hostile_peer.py serve TRANSCRIPT PLAN-FILE PORT-FILE
  hostile_peer.py record LISTEN-PORT UPSTREAM-PORT TRANSCRIPT
"""
import json
import os
import re
import socket
import struct
import sys
import threading
import time

GARBAGE = b"\x00\xff\x1b[2J HELLO?\r\n\x80\x81\x82 not a reply at all\r\n\xfe\xfd\r\n"
PAUSE_SECONDS = 0.3  # a client that said nothing for this long has said its piece


def read_client(conn, recorded, seen):
    """Reads what the client says in place of the recorded words: up to the same number of line
    ends, up to the end of a mail's text, or (words without line ends) until the client pauses.
    False when the client left."""
    data = b""
    lines = recorded.count(b"\r\n")
    body = recorded.endswith(b"\r\n.\r\n")
    conn.settimeout(None if lines else PAUSE_SECONDS)
    while True:
        if body and data.endswith(b"\r\n.\r\n"):
            break
        if lines and not body and data.count(b"\r\n") >= lines:
            break
        try:
            chunk = conn.recv(1 if lines else 65536)
        except socket.timeout:
            if data:
                break
            continue
        if not chunk:
            return False
        data += chunk
    conn.settimeout(None)
    port = re.search(rb"PORT (\d+),(\d+),(\d+),(\d+),(\d+),(\d+)", data)
    if port:
        numbers = [int(n) for n in port.groups()]
        seen["data_address"] = (".".join(map(str, numbers[:4])), numbers[4] * 256 + numbers[5])
    return True


def wait_until_gone(conn):
    """Keeps the connection open, saying nothing, until the client closes it."""
    conn.settimeout(None)
    try:
        while conn.recv(4096):
            pass
    except OSError:
        pass


def replay(conn, steps, cut, stall):
    """Plays the server's side of the steps until `cut` server bytes have gone out."""
    budget = cut
    seen = {}
    data = None
    try:
        for kind, text in steps:
            payload = text.encode("latin-1")
            if kind == "C":
                if not read_client(conn, payload, seen):
                    return
                continue
            target = conn
            if kind == "D":
                data = target = socket.create_connection(seen["data_address"], 5)
            piece = payload[:budget]
            if piece:
                target.sendall(piece)
            budget -= len(piece)
            if kind == "D" and len(piece) == len(payload):
                data.close()  # the whole file went: its connection ends as a server ends it
                data = None
            if budget == 0:
                break
        if stall:
            wait_until_gone(conn)
    finally:
        if data:
            data.close()


def read_exactly(conn, count):
    data = b""
    while len(data) < count:
        chunk = conn.recv(count - len(data))
        if not chunk:
            break
        data += chunk
    return data


def cut_handshake(conn, sent):
    """Takes the client's first TLS record (its hello) and closes inside the answer."""
    header = read_exactly(conn, 5)
    if len(header) == 5:
        read_exactly(conn, struct.unpack(">H", header[3:5])[0])
    print("client hello:", header.hex(), file=sys.stderr, flush=True)
    # A handshake record (22) of TLS 1.2 announcing 512 bytes, a server hello (2) begun.
    conn.sendall((b"\x16\x03\x03\x02\x00\x02\x00\x01\xfc\x03\x03" + b"\x5a" * 512)[:5 + sent])


def serve_one(conn, steps, plan_file):
    with open(plan_file, encoding="utf-8") as f:
        words = f.readline().split()
    mode = words[0] if words else "silent"
    print("connection:", " ".join(words), file=sys.stderr, flush=True)
    with conn:
        try:
            if mode == "garbage":
                conn.sendall(GARBAGE)
                wait_until_gone(conn)
            elif mode == "endless":
                conn.setblocking(True)
                while True:
                    conn.sendall(b"220-" + b"x" * 1020)
                    time.sleep(0.01)
            elif mode == "silent":
                wait_until_gone(conn)
            elif mode in ("cut", "stall"):
                replay(conn, steps, int(words[1]), mode == "stall")
            elif mode == "reset":
                replay(conn, steps, int(words[1]), False)
                # Right behind the bytes: the client meets the reset while it reads them.
                conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            elif mode == "tls-cut":
                cut_handshake(conn, int(words[1]))
            else:
                print("unknown mode:", mode, file=sys.stderr)
        except OSError:
            pass  # the client left: that is how every hostile exchange may end
        print("closed:", " ".join(words), file=sys.stderr, flush=True)


def serve(transcript, plan_file, port_file):
    with open(transcript, encoding="utf-8") as f:
        steps = json.load(f)
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    with open(port_file + ".tmp", "w", encoding="utf-8") as f:
        f.write(str(listener.getsockname()[1]))
    os.replace(port_file + ".tmp", port_file)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve_one, args=(conn, steps, plan_file), daemon=True).start()


def record(listen_port, upstream_port, transcript):
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", listen_port))
    listener.listen(1)
    client, _ = listener.accept()
    server = socket.create_connection(("127.0.0.1", upstream_port))
    steps = []
    lock = threading.Lock()

    def pump(source, sink, kind):
        while True:
            try:
                data = source.recv(65536)
            except OSError:
                data = b""
            if not data:
                try:
                    sink.shutdown(socket.SHUT_WR)
                except OSError:
                    pass
                return
            with lock:
                if steps and steps[-1][0] == kind:
                    steps[-1][1] += data.decode("latin-1")
                else:
                    steps.append([kind, data.decode("latin-1")])
            sink.sendall(data)

    threads = [threading.Thread(target=pump, args=(server, client, "S")),
               threading.Thread(target=pump, args=(client, server, "C"))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    with open(transcript, "w", encoding="utf-8") as f:
        json.dump(steps, f, indent=1)
        f.write("\n")


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "serve":
        serve(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 5 and sys.argv[1] == "record":
        record(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main()
