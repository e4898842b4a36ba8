"""Records what real mail and FTP servers reply to the commands the library's dialogues send,
and writes each exchange as a seed of the reply fuzzers: two bytes of piece seed, then the
server's bytes as they came (for FTP with the data connection's events after the escape byte
0xFF, as ftp_reply_fuzz reads them). Run next to a server by the tests' wrappers:
    tests/win/with_smtpd.sh /usr/bin/python3 tests/fuzz/capture_transcripts.py smtp tests/fuzz/corpus
    tests/win/with_ftpd.sh pyftpdlib /usr/bin/python3 tests/fuzz/capture_transcripts.py ftp tests/fuzz/corpus
    tests/win/with_ftpd.sh vsftpd /usr/bin/python3 tests/fuzz/capture_transcripts.py ftp tests/fuzz/corpus"""
import os
import socket
import sys

ESCAPE = b"\xff"


class Control:
    """A control connection that keeps every byte the server sent, in order."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), 10)
        self.buffer = b""
        self.transcript = b""

    def reply(self):
        """Reads one whole reply (continuation lines and its last line) and returns its code."""
        while True:
            while b"\r\n" not in self.buffer:
                chunk = self.sock.recv(4096)
                if not chunk:
                    raise EOFError("the server closed the connection")
                self.buffer += chunk
            line, self.buffer = self.buffer.split(b"\r\n", 1)
            self.transcript += line + b"\r\n"
            if len(line) < 4 or line[3:4] != b"-":
                return line[:3].decode()

    def send(self, command):
        self.sock.sendall(command.encode() + b"\r\n")


def write_seed(directory, name, seed, transcript):
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name), "wb") as f:
        f.write(bytes([seed >> 8, seed & 0xFF]) + transcript)


def smtp_exchange(port, sender, recipient, hello="HELO"):
    """HELO (or EHLO), MAIL FROM, RCPT TO, DATA, the message, QUIT, as far as the server lets it."""
    c = Control(port)
    steps = [f"{hello} client.example", f"MAIL FROM:<{sender}>", f"RCPT TO:<{recipient}>", "DATA",
             "From: Order Desk <orders@vendor.example>\r\nTo: ann@customer.example\r\n"
             "Subject: Order Confirmation\r\n\r\nThank you for your order.\r\n..\r\n\r\n.", "QUIT"]
    code = c.reply()
    for step in steps:
        if code[0] in "45":
            break
        c.send(step)
        code = c.reply()
    c.sock.close()
    return c.transcript


def capture_smtp(out):
    port = int(os.environ["KDW_TEST_SMTP_PORT"])
    target = os.path.join(out, "smtp_reply_fuzz")
    write_seed(target, "aiosmtpd-accepted", 0x0101, smtp_exchange(port, "orders@vendor.example", "ann@customer.example"))
    write_seed(target, "aiosmtpd-ehlo", 0x0202, smtp_exchange(port, "orders@vendor.example", "ann@customer.example", "EHLO"))
    write_seed(target, "aiosmtpd-bad-recipient", 0x0404, smtp_exchange(port, "orders@vendor.example", "<<>>"))


def ftp_exchange(port, path, user, password):
    """USER, PASS, TYPE I, PORT, RETR and QUIT as the download dialogue sends them, with the
    data connection's bytes and end recorded where they came."""
    c = Control(port)
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    listener.settimeout(10)
    data_port = listener.getsockname()[1]
    code = c.reply()
    for command in [f"USER {user}", f"PASS {password}", "TYPE I",
                    "PORT 127,0,0,1,%d,%d" % (data_port // 256, data_port % 256), f"RETR {path}"]:
        if code[0] in "45":
            break
        if code == "230" and command.startswith("PASS"):
            continue  # logged on without a password
        c.send(command)
        code = c.reply()
    if code in ("150", "125"):
        conn, _ = listener.accept()
        while True:
            data = conn.recv(200)
            if not data:
                break
            c.transcript += ESCAPE + b"D" + bytes([len(data)]) + data
        conn.close()
        c.transcript += ESCAPE + b"E"
        c.send("QUIT")
        while c.reply() != "221":
            pass
    listener.close()
    c.sock.close()
    return c.transcript


def capture_ftp(out):
    port = int(os.environ["KDW_TEST_FTP_PORT"])
    root = os.environ["KDW_TEST_FTP_ROOT"].removeprefix("Z:")
    served = os.environ.get("KDW_TEST_FTP_PATH", "")
    kind = os.environ["KDW_TEST_FTP_SERVER"]
    with open(os.path.join(root, "SETUP.EXE"), "wb") as f:
        f.write(bytes(range(256)) * 3 + b"MZ end of the update")
    target = os.path.join(out, "ftp_reply_fuzz")
    write_seed(target, f"{kind}-download", 0x1111, ftp_exchange(port, f"{served}/SETUP.EXE", "anonymous", "guest@client.example"))
    write_seed(target, f"{kind}-missing", 0x2222, ftp_exchange(port, f"{served}/MISSING.EXE", "anonymous", "guest@client.example"))
    if kind == "pyftpdlib":
        write_seed(target, f"{kind}-wrong-password", 0x3333, ftp_exchange(port, "/SETUP.EXE", "kdwtest", "not-the-password"))


def main():
    kind, out = sys.argv[1], sys.argv[2]
    {"smtp": capture_smtp, "ftp": capture_ftp}[kind](out)


if __name__ == "__main__":
    main()
