#!/usr/bin/env python3
"""Writes the seed corpora of the text fuzz targets (tests/fuzz-corpus/<target>/)
from the wallet's list of hostile inputs: what a careless person types, what
a hostile node answers, what a file from elsewhere holds. Findings are added
to the corpora by hand, under names starting with "crash-", and are kept.
Run from the repository root: python3 fuzz/seeds/make_text_seeds.py"""
import json, os

ROOT = "tests/fuzz-corpus"
DEEP = 100000  # nesting that exhausts a recursive reader's stack


def write(target, name, data):
    os.makedirs(os.path.join(ROOT, target), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(os.path.join(ROOT, target, name), mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": ""})) as f:
        f.write(data)


def table(target, rows):
    for i, data in enumerate(rows):
        write(target, "seed-%02d" % i, data)


AMOUNTS = ["0", "1", "01", "007", "00.5", ".5", "5.", "1.", "0.0", "-1", "+1", "1e3", "1,5", " 1", "1 ", "0x10",
           "\uff11", "0.000000000000000001", "0.0000000000000000001", "1.123456789", "1.1234567891",
           "9" * 80, "1" + "0" * 77, "115792089237316195423570985008687907853269984665640564039457584007913129639935",
           "18446744073709551615", "18446744073709551616", "18446744073.709551615", "", "inf", "nan", "0.", "."]
table("amount", AMOUNTS)

ADDRESSES = ["", "0x", "0x52908400098527886E0F7030069857D2E4169EE7", "0x52908400098527886e0F7030069857D2E4169EE7",
             "0x52908400098527886E0F7030069857D2E4169EE", "0x52908400098527886E0F7030069857D2E4169EE77",
             "0X52908400098527886E0F7030069857D2E4169EE7", "52908400098527886e0f7030069857d2e4169ee7",
             " 0x52908400098527886e0f7030069857d2e4169ee7 ", "0xde709f2102306220921060314715629080e2fb77",
             "DE709F2102306220921060314715629080E2FB77", "4Nd1mBQtrMJVYVfKf2PJy9NZUZdTAsp7D4xWLs4gDB4T",
             "0xg2908400098527886e0f7030069857d2e4169ee7"]
table("address", ADDRESSES)

BASE58 = ["", "1", "11111111111111111111111111111111", "4Nd1mBQtrMJVYVfKf2PJy9NZUZdTAsp7D4xWLs4gDB4T",
          "0OIl", "z" * 90, "5" * 88, "11", "1" * 64 + "2", "abc!", "\u00e9"]
table("base58", BASE58)

BASE64 = ["", "AA==", "AAA=", "AAAA", "A===", "AB==", "====", "AQID", "AQ=I", "AQ", "-_8=", "+/8=", " AQID", "AQID\n"]
table("base64", BASE64)

RLP = [b"", b"\x00", b"\x00\x01\x7f", b"\x00\x01\x80", b"\x10\x20" + b"a" * 200, b"\x01\x00",
       b"\xe1" + b"\xff" * 8, b"\x82" + b"\x01" * 33, b"\x03\x03\x03\x03\x03\x03\x03",
       b"\x1f\x00\x0f\x02\x01\x01\x00\x05abcde"]
table("rlp", RLP)

ABI_TEXT = ["uint256\n1", "uint8\n256", "int8\n-128", "int8\n-129", "uint256\n01", "uint256\n-1", "uint256\n0x10",
            "address\n0x52908400098527886E0F7030069857D2E4169EE7", "address\n0x5290840009852788",
            "bool\ntrue", "bool\nTrue", "bytes\n0x", "bytes\n0xabc", "bytes32\n0x" + "00" * 32, "bytes32\n0x00",
            "string\n<img src=x onerror=alert(1)>", "string\n\u202eevil", "uint256[]\n[\"1\",\"2\"]",
            "uint256[2]\n[\"1\"]", "(address,bool)[]\n[[\"0x52908400098527886e0f7030069857d2e4169ee7\",\"true\"]]",
            "uint256[][]\n[[\"1\"],[]]", "string[]\n[1,2]", "function\n0x" + "11" * 24, "fixed128x18\n1.5",
            "tuple\n[]", "uint256[" + "9" * 30 + "]\n[]", "(" * 40 + "uint8" + ")" * 40 + "\n[]",
            "uint256[]\n" + "[" * DEEP + "]" * DEEP]
table("abi_text", ABI_TEXT)

ERC20 = json.dumps([
    {"type": "function", "name": "balanceOf", "stateMutability": "view",
     "inputs": [{"name": "owner", "type": "address"}], "outputs": [{"name": "", "type": "uint256"}]},
    {"type": "function", "name": "name", "stateMutability": "view", "inputs": [], "outputs": [{"type": "string"}]},
    {"type": "function", "name": "decimals", "constant": True, "inputs": [], "outputs": [{"type": "uint8"}]},
    {"type": "function", "name": "pair", "stateMutability": "view", "inputs": [],
     "outputs": [{"type": "tuple[]", "components": [{"type": "address"}, {"type": "bytes"}, {"type": "int16[2]"}]}]},
    {"type": "event", "name": "Transfer", "inputs": [{"type": "address", "indexed": True}]},
    {"type": "constructor", "inputs": [{"type": "string"}, {"type": "uint256"}]},
])


def word(n):
    return n.to_bytes(32, "big")


ABI_DECODE = [
    ERC20.encode() + b"\0" + word(1000),
    ERC20.encode() + b"\0" + word(32) + word(5) + b"hello" + b"\0" * 27,
    ERC20.encode() + b"\0" + word(32) + word(5) + b"\xff\xfe<b>" + b"\0" * 27,
    ERC20.encode() + b"\0" + word(2 ** 255) + word(2 ** 255),          # an offset past the end
    ERC20.encode() + b"\0" + word(32) + word(2 ** 255),                # a length of 2^255
    ERC20.encode() + b"\0" + word(32) + word(1) + word(32) + word(7),  # a tuple list
    ERC20.encode() + b"\0" + word(256),                                 # a uint8 with dirty high bits
    ERC20.encode() + b"\0",
    b"not json\0" + word(1),
    b"{}\0",
    b"[" + b",".join([b'{"type":"function","name":"f%d","inputs":[],"outputs":[{"type":"uint256"}]}' % i
                      for i in range(2000)]) + b"]\0" + word(1),
    b'[{"type":"function","name":"f","outputs":[{"type":"uint256[4294967296]"}]}]\0',
    b'[{"type":"function","name":"f","outputs":[{"type":"fixed"}]}]\0',
    b'[{"type":"function","name":"f","outputs":[{"type":"tuple","components":' + b"[" * DEEP + b"]" * DEEP + b"}]}]\0",
]
table("abi_decode", ABI_DECODE)

# What a node answers, as [transaction, receipt] or one answer.
TX = {"hash": "0x" + "ab" * 32, "nonce": "0x01", "blockHash": None, "blockNumber": "0x10", "from": "0x" + "11" * 20,
      "to": None, "value": "0xde0b6b3a7640000", "gas": "0x5208", "input": "0x", "type": "0x2",
      "accessList": [], "chainId": "0x1", "v": "0x0", "r": "0x1", "s": "0x2"}
RECEIPT = {"status": "0x1", "cumulativeGasUsed": "0x5208", "logs": [
    {"address": "0x" + "22" * 20, "topics": ["0x" + "33" * 32], "data": "0x00", "removed": False}],
    "logsBloom": "0x" + "00" * 256, "transactionHash": TX["hash"], "gasUsed": "0x5208", "contractAddress": None}
ETH = [json.dumps([TX, RECEIPT]), json.dumps(TX), json.dumps(RECEIPT), '"0x0"', '"0x"', '"0x' + "f" * 64 + '"',
       '"0x1' + "0" * 64 + '"', '"0xg"', "1", "null", json.dumps([TX, dict(RECEIPT, logs=[{"removed": "x"}])]),
       json.dumps([TX, dict(RECEIPT, logs="x")]), json.dumps([TX, dict(RECEIPT, logs=[1])]),
       json.dumps([dict(TX, value=7, gas=["x"], accessList={"a": 1}), None]), json.dumps([[], {}]),
       "[" * DEEP + "]" * DEEP]
table("eth_answers", ETH)


def node(method, status, body):
    return bytes([method, status]) + (body.encode() if isinstance(body, str) else body)


def ok(result):
    return json.dumps({"jsonrpc": "2.0", "result": result})


SOL_TX = {"slot": 5, "blockTime": 1700000000, "transaction": ["AQID", "base64"], "meta": {"err": None, "fee": 5000},
          "version": 0}
NODE = [node(0, 0, ok("0x5")), node(1, 0, ok("0x3b9aca00")), node(2, 0, ok(1)), node(3, 0, ok("0x1")),
        node(4, 0, ok("0x" + "f" * 65)), node(5, 0, ok("0x" + "ab" * 32)), node(6, 0, ok(TX)),
        node(7, 0, ok(RECEIPT)), node(8, 0, ok("0x5208")), node(9, 0, ok("0x" + "00" * 32)),
        node(10, 0, ok({"context": {"slot": 1}, "value": {"blockhash": "4Nd1mBQtrMJVYVfKf2PJy9NZUZdTAsp7D4xWLs4gDB4T",
                                                          "lastValidBlockHeight": 10}})),
        node(11, 0, ok("5" * 88)), node(12, 0, ok({"context": {"slot": 1}, "value": 1000})),
        node(12, 0, ok({"context": {"slot": 1}, "value": -1})), node(13, 0, ok(SOL_TX)), node(13, 0, ok(None)),
        node(14, 0, ok("0x1")),
        node(3, 1, json.dumps({"jsonrpc": "2.0", "error": {"code": -32000, "message": "<b>node says no</b>"}})),
        node(3, 0, json.dumps({"jsonrpc": "2.0", "error": {"code": 1}})),
        node(3, 0, json.dumps({"jsonrpc": "2.0", "result": "0x1", "error": {"message": "both"}})),
        node(3, 0, json.dumps({"jsonrpc": "2.0", "id": 999999, "result": "0x1"})),
        node(3, 1, "Internal Server Error"), node(3, 0, ""), node(3, 0, '{"jsonrpc":"2.0","res'),
        node(3, 0, "[" * DEEP + "]" * DEEP), node(6, 0, ok([TX])), node(7, 0, ok(dict(RECEIPT, logs=[None])))]
table("node_answers", NODE)

# Quantities at the edges of what their reader holds: a parsed quantity must
# be the number its digits spell, refused rather than cut when too large.
QUANTITIES = {
    "quantity-balance-256-bits": node(4, 0, ok("0x" + "F" * 64)),
    "quantity-balance-257-bits": node(4, 0, ok("0x1" + "0" * 64)),
    "quantity-balance-leading-zeros": node(4, 0, ok("0x" + "0" * 60 + "1234")),
    "quantity-nonce-64-bits": node(0, 0, ok("0x" + "f" * 16)),
    "quantity-nonce-65-bits": node(0, 0, ok("0x1" + "0" * 16)),
    "quantity-gas-limit-65-bits": node(8, 0, ok("0x1" + "f" * 16)),
}
for name, data in QUANTITIES.items():
    write("node_answers", name, data)
write("eth_answers", "quantity-65-digits-leading-zero", '"0x0' + "f" * 64 + '"')
write("eth_answers", "quantity-256-bits-upper-case", '"0X' + "F" * 64 + '"')

TOKEN = "0123456789abcdef0123456789abcdef"
CALLS = ['[]', '["a","b"]', '["a",null]', '[1,2]', '[true]', '[{}]', '[[]]', '["' + "x" * 10000 + '"]',
         '["a\\u0000b","c"]', '["\\ud800","x"]', b'["\xff\xfe","x"]', '{"a":1}', '"text"', '', '[1e999]',
         '["<script>alert(1)</script>","\\u202e"]',
         json.dumps({"id": 1, "name": "fuzzEcho", "args": '["a","b"]', "token": TOKEN}),
         json.dumps({"id": 1.5, "name": "fuzzEcho", "args": '["a","b"]', "token": TOKEN}),
         json.dumps({"id": "1);alert(1", "name": "fuzzEcho", "args": '["a","b"]', "token": TOKEN}),
         json.dumps({"id": 2, "name": "fuzzEcho", "args": '["a","b"]', "token": "wrong"}),
         json.dumps({"id": 3, "name": "fuzzEcho", "args": ["a", "b"], "token": TOKEN}),
         "[" * DEEP + "]" * DEEP, '{"id":' + "[" * DEEP + "]" * DEEP + "}",
         '["' + "[" * 1000 + '"]']
table("call_protocol", CALLS)

# SPL records: mint (82 bytes), token account (165), Token-2022 with extensions.
import base64, struct


def coption_key(key):
    return struct.pack("<I", 1) + key if key is not None else struct.pack("<I", 0) + bytes(32)


def mint(authority=b"\x01" * 32, supply=10 ** 9, decimals=6, initialised=1, freeze=None):
    return coption_key(authority) + struct.pack("<QBB", supply, decimals, initialised) + coption_key(freeze)


def token_account(mint_key=b"\x02" * 32, owner=b"\x03" * 32, amount=5, state=1, native=None):
    native_part = struct.pack("<IQ", 1, native) if native is not None else struct.pack("<IQ", 0, 0)
    return (mint_key + owner + struct.pack("<Q", amount) + coption_key(None) + bytes([state]) + native_part +
            struct.pack("<Q", 0) + coption_key(None))


MINT, ACCOUNT = mint(), token_account()
assert len(MINT) == 82 and len(ACCOUNT) == 165
SPL = [MINT, ACCOUNT, mint(authority=None, freeze=b"\x04" * 32), token_account(native=2039280),
       MINT + bytes(165 - 82) + b"\x01" + b"\x03\x00\x02\x00\x00\x00",   # Token-2022 mint with an extension
       ACCOUNT + b"\x02" + b"\x07\x00\x00\x00",                          # Token-2022 account with an extension
       ACCOUNT + b"\x01", MINT[:81], mint(initialised=2), token_account(state=3),
       MINT[:4].replace(b"\x01", b"\x02") + MINT[4:], b"", b"0", b"18446744073709551615", b"18446744073709551616",
       b"007", b"1.5", b"-1", b" 1"]
table("spl", SPL)

OWNER = "4vJ9JU1bJJE96FWSJKvHsmmFADCg4gpZQff4P3bkLKi"  # 1 then zeros: any well-formed key text
ACCOUNT_INFO = {"context": {"slot": 1}, "value": {"owner": "TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA",
                                                  "data": [base64.b64encode(ACCOUNT).decode(), "base64"],
                                                  "lamports": 2039280, "executable": False}}
LISTED = {"context": {"slot": 1}, "value": [{"pubkey": "4Nd1mBQtrMJVYVfKf2PJy9NZUZdTAsp7D4xWLs4gDB4T",
                                             "account": ACCOUNT_INFO["value"]}]}
MORE_NODE = [node(15, 0, ok(ACCOUNT_INFO)), node(15, 0, ok({"context": {"slot": 1}, "value": None})),
             node(15, 0, ok({"value": {"owner": 7, "data": "x"}})),
             node(15, 0, ok({"value": {"owner": OWNER, "data": ["!!", "base64"]}})),
             node(16, 0, ok(LISTED)), node(16, 0, ok({"context": {"slot": 1}, "value": []})),
             node(16, 0, ok({"value": [{"pubkey": 1}]})), node(16, 0, ok({"value": "x"}))]
for i, data in enumerate(MORE_NODE):
    write("node_answers", "seed-spl-%02d" % i, data)
