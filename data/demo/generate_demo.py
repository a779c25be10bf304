#!/usr/bin/env python3
"""Writes the CSV sources of the demo application (CUSTOMER.csv,
PRODUCT.csv, ORDERS.csv) beside this script.

Every name, address and number is invented: company names are put
together from common words, persons from common first and last names,
telephone numbers use the 555-01xx range kept for fiction. The output is
the same on every run (fixed seed), so the committed CSV files can be
made again at any time:

    python3 data/demo/generate_demo.py
"""

import csv
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
rng = random.Random(1987)

FIRST = ["ALAN", "BARBARA", "CAROL", "DANIEL", "DORIS", "EDWARD", "ELLEN",
         "FRANK", "GLORIA", "HAROLD", "HELEN", "IRENE", "JACK", "JANET",
         "KENNETH", "LINDA", "LOUIS", "MARGARET", "MARTIN", "NANCY", "OSCAR",
         "PAULA", "RALPH", "RUTH", "SAMUEL", "SHIRLEY", "THOMAS", "VERA",
         "WALTER", "WENDY"]
LAST = ["ABBOTT", "BARLOW", "CALDWELL", "DENNING", "ELLISON", "FARRELL",
        "GRANGER", "HADLEY", "IVERSON", "JESSUP", "KIMBALL", "LANDRY",
        "MERCER", "NORCROSS", "OSBORNE", "PRENTICE", "QUINLAN", "RADCLIFFE",
        "SAYLOR", "THORNE", "UPTON", "VALE", "WHITLOCK", "YARDLEY"]
PLACE_WORDS = ["ALDER", "BIRCH", "BRIAR", "CEDAR", "CLOVER", "COPPER", "ELM",
               "FERN", "HARBOR", "HAZEL", "JUNIPER", "LAUREL", "MAPLE",
               "MEADOW", "MILL", "OAK", "PINE", "QUARRY", "RIVER", "ROSE",
               "SILVER", "STONE", "WILLOW"]
PLACE_ENDS = ["BROOK", "CREEK", "DALE", "FIELD", "FORD", "GATE", "GLEN",
              "HILL", "RIDGE", "SIDE", "VALE", "WOOD"]
TRADES = ["HARDWARE", "GARDEN CENTER", "HOME STORE", "KITCHEN SHOP",
          "GENERAL STORE", "SUPPLY", "MERCANTILE", "FARM STORE",
          "HOUSEWARES", "TRADING POST", "NURSERY", "OUTFITTERS"]
FORMS = ["", " CO", " INC", " & SONS", " BROS", " LTD"]
STREETS = ["MAIN ST", "MARKET ST", "MILL RD", "CHURCH ST", "LAKE AVE",
           "STATION RD", "HIGH ST", "ORCHARD LN", "RIVER RD", "PARK AVE",
           "FRONT ST", "SCHOOL ST", "DEPOT ST", "HILLTOP DR", "ELM ST"]
STATES = [("OH", "43", "614"), ("IN", "46", "317"), ("MI", "49", "616"),
          ("IL", "61", "309"), ("WI", "53", "414"), ("PA", "16", "814"),
          ("NY", "14", "716"), ("KY", "40", "502"), ("IA", "52", "319"),
          ("MN", "56", "507")]
REMARKS = ["", "", "", "", "PAYS BY CHECK", "CALL BEFORE DELIVERY",
           "SEASONAL - SPRING ORDERS", "NET 30 DAYS", "DELIVER TO REAR DOOR",
           "PREFERS MORNING DELIVERY", "ASK FOR MANAGER", "NEW OWNER 1986",
           "CREDIT UNDER REVIEW", "BULK DISCOUNT 5 PCT"]


def town():
    return rng.choice(PLACE_WORDS) + rng.choice(PLACE_ENDS)


def date(year_from, year_to):
    y = rng.randint(year_from, year_to)
    m = rng.randint(1, 12)
    d = rng.randint(1, 28)
    return "%02d/%02d/%02d" % (m, d, y % 100)


def customers(n):
    rows = []
    used = set()
    number = 100000
    for _ in range(n):
        number += rng.randint(1, 37)
        while True:
            kind = rng.random()
            if kind < 0.45:
                name = rng.choice(PLACE_WORDS) + rng.choice(PLACE_ENDS) + " " + rng.choice(TRADES)
            elif kind < 0.8:
                name = rng.choice(LAST) + " " + rng.choice(TRADES)
            else:
                name = rng.choice(LAST) + " & " + rng.choice(LAST)
            if "&" not in name:
                name += rng.choice(FORMS)
            if len(name) <= 30 and name not in used:
                used.add(name)
                break
        state, zip_head, area = rng.choice(STATES)
        street = "%d %s" % (rng.randint(1, 2999), rng.choice(STREETS))
        rows.append({
            "CUSTOMER NO": "%06d" % number,
            "NAME": name,
            "CONTACT": rng.choice(FIRST) + " " + rng.choice(LAST),
            "STREET": street,
            "CITY": town()[:20],
            "STATE": state,
            "ZIP": zip_head + "%03d" % rng.randint(0, 999),
            "PHONE": "%s-555-01%02d" % (area, rng.randint(0, 99)),
            "CREDIT LIMIT": str(rng.choice([500, 1000, 1500, 2000, 2500, 5000, 7500, 10000])),
            "CUSTOMER SINCE": date(1972, 1987),
            "REMARKS": rng.choice(REMARKS),
        })
    rng.shuffle(rows)  # entered in no particular order
    return rows


PRODUCTS = [
    ("KT", "KITCHEN", [("CAST IRON SKILLET 10 IN", 14.95, "EA"), ("ENAMEL STOCK POT 8 QT", 22.50, "EA"),
                       ("MIXING BOWL SET OF 3", 11.25, "SET"), ("WOODEN SPOONS DOZEN", 6.40, "DZ"),
                       ("PIE TIN 9 IN", 1.85, "EA"), ("FLOUR SIFTER", 4.75, "EA"),
                       ("PERCOLATOR 12 CUP", 18.90, "EA"), ("CANNING JARS QUART", 7.20, "DZ"),
                       ("MEASURING CUPS SET", 3.95, "SET"), ("BREAD BOX TIN", 12.60, "EA")]),
    ("GD", "GARDEN", [("GARDEN HOSE 50 FT", 16.80, "EA"), ("SPADING FORK", 19.45, "EA"),
                      ("HAND TROWEL", 3.60, "EA"), ("WATERING CAN 2 GAL", 9.95, "EA"),
                      ("SEED STARTER TRAY", 2.25, "EA"), ("PRUNING SHEARS", 13.70, "EA"),
                      ("LAWN RAKE 24 TINE", 10.40, "EA"), ("WHEELBARROW 6 CU FT", 64.00, "EA"),
                      ("GRASS SEED 5 LB", 8.85, "BAG"), ("TOMATO CAGES", 14.00, "DZ")]),
    ("HH", "HOUSEHOLD", [("CORN BROOM", 5.25, "EA"), ("GALVANIZED PAIL 10 QT", 6.95, "EA"),
                         ("CLOTHESPINS BOX OF 100", 2.40, "BOX"), ("KEROSENE LANTERN", 15.50, "EA"),
                         ("DOOR MAT COCO", 8.20, "EA"), ("FLY SWATTERS", 4.80, "DZ"),
                         ("WASHBOARD", 11.90, "EA"), ("CLOTHESLINE 100 FT", 5.60, "EA"),
                         ("STEP STOOL OAK", 24.75, "EA"), ("MOUSE TRAPS", 3.30, "DZ")]),
    ("TL", "TOOLS", [("CLAW HAMMER 16 OZ", 9.85, "EA"), ("HAND SAW 26 IN", 17.40, "EA"),
                     ("SCREWDRIVER SET 6 PC", 8.95, "SET"), ("TAPE MEASURE 25 FT", 7.30, "EA"),
                     ("PIPE WRENCH 14 IN", 21.60, "EA"), ("WOOD CHISEL SET", 19.90, "SET"),
                     ("NAILS 8D 5 LB", 4.15, "BOX"), ("LEVEL 24 IN", 12.45, "EA"),
                     ("VISE GRIP PLIERS", 10.20, "EA"), ("PAINT BRUSH 3 IN", 3.75, "EA")]),
]


def products():
    rows = []
    for prefix, category, items in PRODUCTS:
        for k, (desc, price, unit) in enumerate(items, start=1):
            rows.append({
                "ITEM NO": "%s%04d" % (prefix, 1000 + 10 * k),
                "DESCRIPTION": desc,
                "CATEGORY": category,
                "UNIT PRICE": "%.2f" % price,
                "UNIT": unit,
                "ON HAND": str(rng.randint(0, 400)),
                "REORDER AT": str(rng.choice([10, 20, 25, 50])),
            })
    return rows


def orders(n, custs, prods):
    rows = []
    number = 500000
    statuses = ["PAID", "PAID", "PAID", "SHIPPED", "SHIPPED", "OPEN"]
    for _ in range(n):
        number += rng.randint(1, 5)
        c = rng.choice(custs)
        p = rng.choice(prods)
        qty = rng.choice([1, 1, 2, 3, 4, 5, 6, 10, 12, 20, 24, 50])
        price = float(p["UNIT PRICE"])
        rows.append({
            "ORDER NO": "%06d" % number,
            "ORDER DATE": date(1986, 1987),
            "CUSTOMER NO": c["CUSTOMER NO"],
            "ITEM NO": p["ITEM NO"],
            "ITEM": p["DESCRIPTION"],
            "QUANTITY": str(qty),
            "UNIT PRICE": p["UNIT PRICE"],
            "AMOUNT": "%.2f" % (qty * price),
            "STATUS": rng.choice(statuses),
        })
    return rows


def write(name, rows):
    path = os.path.join(HERE, name)
    with open(path, "w", newline="", encoding="utf-8") as f:
        w = csv.DictWriter(f, fieldnames=list(rows[0].keys()), lineterminator="\r\n")
        w.writeheader()
        w.writerows(rows)


def main():
    custs = customers(300)
    prods = products()
    write("CUSTOMER.csv", custs)
    write("PRODUCT.csv", prods)
    write("ORDERS.csv", orders(900, custs, prods))


if __name__ == "__main__":
    main()
