"""Prints every order row of orderd's database, one column a line, and fails when there is none
or one was not approved.
    show_order.py ORDERS.DB"""
import sqlite3
import sys

connection = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True)
connection.row_factory = sqlite3.Row
rows = connection.execute("SELECT * FROM orders ORDER BY id").fetchall()
for row in rows:
    for column in row.keys():
        print(f"  {column:18} {row[column]}")
if not rows:
    sys.exit("orderd's database holds no order")
if any(row["status"] != "approved" for row in rows):
    sys.exit("an order in orderd's database is not approved")
