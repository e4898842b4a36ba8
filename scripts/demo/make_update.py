"""Makes the demo's newer version of the product: a zip archive with a read-me and a megabyte of
program data, enough for the download's progress to show.
    make_update.py OUT.zip"""
import os
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_STORED) as archive:
    archive.writestr("README.TXT", "Ledgerly Home Budget 4.3: the demo's stand-in for a vendor's update.\r\n")
    archive.writestr("LEDGERLY.DAT", os.urandom(1 << 20))
