"""Turns the signature line of an update signature file as kdwcfg sign writes it ("signature" and
128 hexadecimal digits: r then s) into the DER form that openssl dgst -verify reads, and writes
the four lines above it, which the signature covers, to a file of their own.
    signature_der.py FILE.sig OUT.der OUT.statement"""
import sys


def der_integer(value: bytes) -> bytes:
    value = value.lstrip(b"\0") or b"\0"
    if value[0] & 0x80:
        value = b"\0" + value
    return bytes([0x02, len(value)]) + value


lines = open(sys.argv[1], newline="").read().split("\n")
if len(lines) < 5 or not lines[4].startswith("signature "):
    sys.exit(f"{sys.argv[1]}: not an update signature file of format 2")
raw = bytes.fromhex(lines[4][len("signature "):])
if len(raw) != 64:
    sys.exit(f"{sys.argv[1]}: not a signature of 128 hexadecimal digits")
body = der_integer(raw[:32]) + der_integer(raw[32:])
with open(sys.argv[2], "wb") as out:
    out.write(bytes([0x30, len(body)]) + body)
with open(sys.argv[3], "w", newline="") as out:
    out.write("\n".join(lines[:4]) + "\n")
