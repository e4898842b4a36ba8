"""Turns an update signature as kdwcfg sign writes it (128 hexadecimal digits: r then s) into the
DER form that openssl dgst -verify reads.
    signature_der.py FILE.sig OUT.der"""
import sys


def der_integer(value: bytes) -> bytes:
    value = value.lstrip(b"\0") or b"\0"
    if value[0] & 0x80:
        value = b"\0" + value
    return bytes([0x02, len(value)]) + value


digits = open(sys.argv[1]).read().split()[0]
raw = bytes.fromhex(digits)
if len(raw) != 64:
    sys.exit(f"{sys.argv[1]}: not a signature of 128 hexadecimal digits")
body = der_integer(raw[:32]) + der_integer(raw[32:])
with open(sys.argv[2], "wb") as out:
    out.write(bytes([0x30, len(body)]) + body)
