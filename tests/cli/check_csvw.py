"""check_csvw.py CLI: a sweep's description FILE.csv.json as the CSV on the Web rules take it
(its context, the names of its properties and what their values may hold, the columns and
their datatypes), and every cell of the table valid for its column."""

import csv
import json
import os
import re
import subprocess
import sys
import tempfile

CLI = sys.argv[1]
CSVW = "http://www.w3.org/ns/csvw"
# The prefixes the standard's context defines.
PREFIXES = {"as", "cc", "csvw", "ctag", "dc", "dc11", "dcat", "dcterms", "dqv", "duv", "foaf",
            "gr", "grddl", "ical", "ldp", "ma", "oa", "og", "org", "owl", "prov", "qb", "rdf",
            "rdfa", "rdfs", "rev", "rif", "rr", "schema", "sd", "sioc", "skos", "skosxl", "v",
            "vcard", "void", "wdr", "wrds", "xhv", "xml", "xsd"}
INHERITED = {"aboutUrl", "datatype", "default", "lang", "null", "ordered", "propertyUrl",
             "required", "separator", "textDirection", "valueUrl"}
TABLE = {"url", "tableSchema", "notes", "dialect", "tableDirection", "transformations",
         "suppressOutput", "@id", "@type", "@context"} | INHERITED
SCHEMA = {"columns", "primaryKey", "foreignKeys", "rowTitles", "@id", "@type"} | INHERITED
COLUMN = {"name", "titles", "virtual", "suppressOutput", "@id", "@type"} | INHERITED
DATATYPES = {
    "integer": r"[+-]?\d+",
    "decimal": r"[+-]?(\d+(\.\d*)?|\.\d+)",
    "double": r"[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?|NaN|INF|-INF",
    "string": r"(?s).*",
}


def common_property(name):
    """A prefixed name of the standard's prefixes or an absolute IRI of a known scheme."""
    prefix, colon, rest = name.partition(":")
    if not colon or not rest:
        return False
    return prefix in PREFIXES or (prefix in ("http", "https") and rest.startswith("//")) or \
        (prefix == "urn" and re.fullmatch(r"[A-Za-z0-9][A-Za-z0-9-]{0,31}:\S+", rest))


def check_value(value, where):
    """A common property's value: no null, objects only with keywords and common properties."""
    assert value is not None, f"{where}: null"
    if isinstance(value, list):
        for item in value:
            check_value(item, where)
    elif isinstance(value, dict):
        for key, item in value.items():
            assert key in ("@id", "@type", "@value", "@language") or common_property(key), \
                f"{where}: {key!r} is neither a keyword nor a common property"
            check_value(item, f"{where}/{key}")


def check_properties(obj, allowed, where):
    for key, value in obj.items():
        if key not in allowed:
            assert common_property(key), f"{where}: {key!r} is not a property of the standard"
            check_value(value, f"{where}/{key}")


def check_description(description, table_name):
    context = description["@context"]
    if isinstance(context, list):
        assert len(context) == 2 and context[0] == CSVW, context
        assert set(context[1]) <= {"@base", "@language"}, context[1]
    else:
        assert context == CSVW, context
    check_properties(description, TABLE, "table")
    assert description["url"] == table_name
    schema = description["tableSchema"]
    check_properties(schema, SCHEMA, "tableSchema")
    names = []
    for column in schema["columns"]:
        check_properties(column, COLUMN, column.get("name"))
        assert re.fullmatch(r"[A-Za-z0-9%.][A-Za-z0-9_%.]*", column["name"]), column["name"]
        assert column["datatype"] in DATATYPES, column["datatype"]
        names.append(column["name"])
    assert schema["primaryKey"] in names
    return schema["columns"]


def check_cells(columns, path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    assert rows[0] == [c["titles"] for c in columns], rows[0]
    for row in rows[1:]:
        assert len(row) == len(columns), row
        for cell, column in zip(row, columns):
            # An empty cell is null (the default "null" of the standard).
            assert cell == "" or re.fullmatch(DATATYPES[column["datatype"]], cell), \
                (column["name"], cell)
    return len(rows) - 1


folder = tempfile.mkdtemp()
checked = 0
for name, args in [("grid.csv", ["--speed", "3.08:3.10:0.01", "--angle", "224:226:1"]),
                   ("refined.csv", ["--speed", "3.08:3.10:0.01", "--angle", "224:226:1",
                                    "--refine", "1", "--days", "10"]),
                   ("part 1.csv", ["--speed", "3.08:3.10:0.01", "--angle", "224:226:1",
                                   "--shard", "1/2"])]:
    path = os.path.join(folder, name)
    subprocess.run([CLI, "sweep", "--quiet", *args, "--csv", path], check=True)
    columns = check_description(json.load(open(path + ".json")), name.replace(" ", "%20"))
    checked += check_cells(columns, path)

# The checks refuse what the standard refuses: the prefix declared in the context, a property
# of no known prefix, a key of ours inside an object, a null.
good = json.load(open(os.path.join(folder, "grid.csv.json")))
for edit in [lambda d: d.update({"@context": [CSVW, {"orvask": "urn:orvask:"}]}),
             lambda d: d.update({"orvask:format": 3}),
             lambda d: d["urn:orvask:sweep"].update({"speed": "3"}),
             lambda d: d.update({"urn:orvask:part": None})]:
    bad = json.loads(json.dumps(good))
    edit(bad)
    try:
        check_description(bad, "grid.csv")
    except AssertionError:
        continue
    raise SystemExit(f"a description the standard refuses passes: {bad}")
print("checked three descriptions and", checked, "rows")
