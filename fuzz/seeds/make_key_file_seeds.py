#!/usr/bin/env python3
"""Writes the seed corpus of the key_file fuzz target
(tests/fuzz-corpus/key_file/): real key files of both chain kinds, both
versions and both KDFs at a light cost, made here with Python's own scrypt,
PBKDF2 and AES and the Keccak and version-1 writer of
tests/fixtures/make_v1_keyfile.py, independently of the wallet's code, and
hostile variants of them. Each seed is "<password>\\n<file text>".
Run from the repository root: python3 fuzz/seeds/make_key_file_seeds.py"""
import hashlib, json, os, sys, uuid
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PrivateKey
from cryptography.hazmat.primitives import serialization

# The version-1 writer and the Keccak of the fixtures, so both make the same file.
sys.dont_write_bytecode = True  # no __pycache__ left in tests/fixtures
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "fixtures"))
from make_v1_keyfile import keccak256, v1_record  # noqa: E402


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
    return v1_record(material, address, PASSWORD.encode(), bytes(range(32)), bytes(range(16, 32)), 16, 8, 1,
                     str(uuid.UUID(int=8)))


def write(name, text, password=PASSWORD):
    with open(os.path.join(OUT, name), "w", encoding="utf-8", newline="") as f:
        f.write(password + "\n" + text)


def base58(data):
    alphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz"
    number, text = int.from_bytes(data, "big"), ""
    while number:
        number, digit = divmod(number, 58)
        text = alphabet[digit] + text
    return "1" * (len(data) - len(data.lstrip(b"\0"))) + text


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
    # A file that decrypts but names another key's address must not be read
    # as that address's key; spellings of its own address must.
    "eth-address-of-another-key": dict(eth, address="2c7536e3605d9c16a7a3d7b1898e529396a65c24"),
    "eth-address-upper-case": dict(eth, address="0x2C7536E3605D9C16A7A3D7B1898E529396A65C23"),
    "sol-own-address": v3(SOL_SEED + sol_public, base58(sol_public), "scrypt"),
    "sol-address-of-another-key": v3(SOL_SEED + sol_public, base58(bytes(32)), "scrypt"),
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
