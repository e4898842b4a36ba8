#!/usr/bin/env python3
"""An example payment program for orderd --decide-with.

orderd runs it once for every new order, with the order as one JSON document on standard input,
and reads one JSON answer from standard output:

  {"decision": "approve", "merchant_text": "..."}     the receipt's merchant text (optional)
  {"decision": "decline", "message": "...", "keep": false}
                                                      the text the customer reads; keep: whether
                                                      the customer's program keeps the order
  {"decision": "hold"}                                a person decides (orderd approve/decline)

An order the program does not decide (it fails, says nothing or takes too long) waits for a
person. The document holds the card's whole number: send it to your payment service and nowhere
else; do not log it or write it to a file.

This example stands in for a payment service: it declines the well-known test card that every
service refuses, approves orders below a limit and leaves larger ones to a person.
"""
import json
import sys

APPROVE_BELOW = 100.00          # orders from this total on wait for a person
DECLINED_TEST_CARD = "4000000000000002"


def decide(order):
    number = "".join(ch for ch in order["card"]["number"] if ch.isdigit())
    if number == DECLINED_TEST_CARD:
        return {"decision": "decline", "keep": False,
                "message": "Your card was declined. Please order with another card."}
    if order["amounts"]["total"] < APPROVE_BELOW:
        # Here a real program asks its payment service to charge the card.
        return {"decision": "approve", "merchant_text": "EXAMPLE-PAY " + order["reference"]}
    return {"decision": "hold"}


def main():
    order = json.load(sys.stdin)
    json.dump(decide(order), sys.stdout)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
