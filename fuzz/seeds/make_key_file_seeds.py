#!/usr/bin/env python3
"""Writes the seed corpus of the key_file fuzz target
(tests/fuzz-corpus/key_file/): real key files of both chain kinds, both
versions and both KDFs at a light cost, made here with Python's own scrypt,
PBKDF2 and AES and a Keccak written here, independently of the wallet's code,
and hostile variants of them. Each seed is "<password>\\n<file text>".
Run from the repository root: python3 fuzz/seeds/make_key_file_seeds.py"""
import hashlib, json, os, uuid
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PrivateKey
from cryptography.hazmat.primitives import serialization

RC = [0x0000000000000001, 0x0000000000008082, 0x800000000000808A, 0x8000000080008000,
      0x000000000000808B, 0x0000000080000001, 0x8000000080008081, 0x8000000000008009,
      0x000000000000008A, 0x0000000000000088, 0x0000000080008009, 0x000000008000000A,
      0x000000008000808B, 0x800000000000008B, 0x8000000000008089, 0x8000000000008003,
      0x8000000000008002, 0x8000000000000080, 0x000000000000800A, 0x800000008000000A,
      0x8000000080008081, 0x8000000000008080, 0x0000000080000001, 0x8000000080008008]
ROT = [[0, 36, 3, 41, 18], [1, 44, 10, 45, 2], [62, 6, 43, 15, 61], [28, 55, 25, 21, 56], [27, 20, 39, 8, 14]]
M = (1 << 64) - 1

def rol(x, n):
    return ((x << n) | (x >> (64 - n))) & M if n else x

def f(A):
    for rc in RC:
        C = [A[x][0] ^ A[x][1] ^ A[x][2] ^ A[x][3] ^ A[x][4] for x in range(5)]
        D = [C[(x - 1) % 5] ^ rol(C[(x + 1) % 5], 1) for x in range(5)]
        A = [[A[x][y] ^ D[x] for y in range(5)] for x in range(5)]
        B = [[0] * 5 for _ in range(5)]
        for x in range(5):
            for y in range(5):
                B[y][(2 * x + 3 * y) % 5] = rol(A[x][y], ROT[x][y])
        A = [[B[x][y] ^ (~B[(x + 1) % 5][y] & B[(x + 2) % 5][y]) for y in range(5)] for x in range(5)]
        A[0][0] ^= rc
    return A

def keccak256(data):
    rate = 136
    p = bytearray(data) + b"\x01" + b"\x00" * ((-len(data) - 1) % rate)
    p[-1] |= 0x80
    A = [[0] * 5 for _ in range(5)]
    for off in range(0, len(p), rate):
        for i in range(rate // 8):
            A[i % 5][i // 5] ^= int.from_bytes(p[off + 8 * i: off + 8 * i + 8], "little")
        A = f(A)
    return b"".join(A[i % 5][i // 5].to_bytes(8, "little") for i in range(4))

assert keccak256(b"").hex() == "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470"

OUT = "tests/fuzz-corpus/key_file"
PASSWORD = "fuzz-password"
ETH_KEY = bytes.fromhex("4c0883a69102937d6231471b5dbb6204fe5129617082792ae468d01a3f362318")
SOL_SEED = bytes(range(1, 33))


def derive(kdf, salt, password):
    if kdf == "scrypt":
        params = {"dklen": 32, "n": 16, "p": 1, "r": 8, "salt": salt.hex()}
        key = hashlib.scrypt(password, salt=salt, n=16, r=8, p=1, dklen=32)
    else:
        params = {"c": 16, "dklen": 32, "prf": "hmac-sha256", "salt": salt.hex()}
        key = hashlib.pbkdf2_hmac("sha256", password, salt, 16, 32)
    return params, key


def v3(material, address, kdf, password=PASSWORD.encode()):
    salt, iv = bytes(range(32)), bytes(range(16, 32))
    params, key = derive(kdf, salt, password)
    enc = Cipher(algorithms.AES(key[:16]), modes.CTR(iv)).encryptor()
    ct = enc.update(material) + enc.finalize()
    return {"address": address, "crypto": {"cipher": "aes-128-ctr", "ciphertext": ct.hex(),
            "cipherparams": {"iv": iv.hex()}, "kdf": kdf, "kdfparams": params,
            "mac": keccak256(key[16:32] + ct).hex()}, "id": str(uuid.UUID(int=7)), "version": 3}


def v1(material, address):
    salt, iv = bytes(range(32)), bytes(range(16, 32))
    params, key = derive("scrypt", salt, PASSWORD.encode())
    pad = 16 - len(material) % 16
    enc = Cipher(algorithms.AES(keccak256(key[:16])[:16]), modes.CBC(iv)).encryptor()
    ct = enc.update(material + bytes([pad]) * pad) + enc.finalize()
    return {"address": address, "Crypto": {"cipher": "aes-128-cbc", "ciphertext": ct.hex(),
            "cipherparams": {"iv": iv.hex()}, "kdf": "scrypt", "kdfparams": params,
            "mac": keccak256(key[16:32] + ct).hex(), "version": "1"}, "id": str(uuid.UUID(int=8)), "version": "1"}


def write(name, text, password=PASSWORD):
    with open(os.path.join(OUT, name), "w", encoding="utf-8", newline="") as f:
        f.write(password + "\n" + text)


def with_crypto(record, **changes):
    out = json.loads(json.dumps(record))
    member = "crypto" if "crypto" in out else "Crypto"
    for key, value in changes.items():
        if key in ("n", "r", "p", "c", "dklen", "salt"):
            out[member]["kdfparams"][key] = value
        elif key == "iv":
            out[member]["cipherparams"]["iv"] = value
        else:
            out[member][key] = value
    return out


os.makedirs(OUT, exist_ok=True)
sol_private = Ed25519PrivateKey.from_private_bytes(SOL_SEED)
sol_public = sol_private.public_key().public_bytes(serialization.Encoding.Raw, serialization.PublicFormat.Raw)
eth = v3(ETH_KEY, "2c7536e3605d9c16a7a3d7b1898e529396a65c23", "scrypt")
seeds = {
    "eth-v3-scrypt": eth,
    "eth-v3-pbkdf2": v3(ETH_KEY, "2c7536e3605d9c16a7a3d7b1898e529396a65c23", "pbkdf2"),
    "eth-v1-scrypt": v1(ETH_KEY, "2c7536e3605d9c16a7a3d7b1898e529396a65c23"),
    "sol-v3-scrypt": v3(SOL_SEED + sol_public, "solana", "scrypt"),
    "eth-zero-key": v3(bytes(32), "0000000000000000000000000000000000000000", "scrypt"),
    "eth-33-byte-key": v3(ETH_KEY + b"\x01", "", "scrypt"),
    "sol-seed-only": v3(SOL_SEED, "", "scrypt"),
    "huge-scrypt-n": with_crypto(eth, n=1 << 40),
    "huge-scrypt-p": with_crypto(eth, p=1 << 30),
    "float-n": with_crypto(eth, n=1.5e300),
    "negative-r": with_crypto(eth, r=-8),
    "n-not-power-of-two": with_crypto(eth, n=1000),
    "huge-dklen": with_crypto(eth, dklen=1 << 62),
    "short-dklen": with_crypto(eth, dklen=16),
    "short-iv": with_crypto(eth, iv="0011"),
    "odd-hex-iv": with_crypto(eth, iv="001"),
    "short-mac": with_crypto(eth, mac="00"),
    "uneven-ciphertext": with_crypto(v1(ETH_KEY, ""), ciphertext="00" * 17),
    "unknown-cipher": with_crypto(eth, cipher="aes-256-gcm"),
    "unknown-kdf": with_crypto(eth, kdf="argon2"),
    "number-salt": with_crypto(eth, salt=7),
    "wrong-version": dict(eth, version=4),
    "string-version": dict(eth, version="3"),
    "bad-uuid": dict(eth, id="not-a-uuid"),
    "array-address": dict(eth, address=["a"]),
}
seeds["huge-pbkdf2-c"] = with_crypto(seeds["eth-v3-pbkdf2"], c=1 << 40)
seeds["other-prf"] = with_crypto(seeds["eth-v3-pbkdf2"], prf="hmac-sha512")
for name, record in seeds.items():
    write(name + ".txt", json.dumps(record))
write("data-space-record.txt", json.dumps(eth["crypto"]))
write("wrong-password.txt", json.dumps(eth), password="wrong")
write("empty-password.txt", json.dumps(eth), password="")
write("not-json.txt", "{\"address\": ")
write("array.txt", "[1, 2, 3]")
write("missing-crypto.txt", json.dumps({"address": "", "id": str(uuid.UUID(int=7)), "version": 3}))
write("deep-kdfparams.txt", json.dumps(with_crypto(eth, salt="@")).replace('"@"', "[" * 100000 + "]" * 100000))
write("deep-file.txt", "[" * 100000 + "]" * 100000)
# The published vectors and our version-1 fixture, at their own (real) cost.
with open("tests/fixtures/web3-secret-storage-v3.json", encoding="utf-8") as f:
    vectors = json.load(f)
for kdf in ("pbkdf2", "scrypt"):
    write("published-" + kdf + ".txt", json.dumps(vectors[kdf]), password=vectors["password"])
with open("tests/fixtures/keyfile-v1.json", encoding="utf-8") as f:
    fixture = json.load(f)
write("fixture-v1.txt", json.dumps(fixture["keyfile"]), password=fixture["password"])
