// The tests' driver of the bridge host never hangs a test: a host that stops
// answering, dies, or answers another call fails the waiting call with a
// clear message (the one that names its cause, not a later time-out), and no
// host outlives its driver.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { test } from 'node:test';

import { BridgeHost } from './bridge_host.mjs';

// Stand-ins for a broken host, as shell scripts: each reads requests and
// misbehaves in one way.
const cases = [
    {
        name: 'a host that reads and never answers is killed at the time limit',
        script: 'while read -r line; do :; done',
        error: /bridge host gave no answer to doGetMsg within 0.5 s; killed it/,
        exit: 'SIGKILL',
    },
    {
        name: 'a host that dies mid-call fails the call with its exit status and diagnostics',
        script: 'read -r line; echo "broken on purpose" >&2; exit 3',
        error: /bridge host ended \(3\): broken on purpose/,
        exit: 3,
    },
    {
        name: 'an answer to another call is refused',
        script: 'read -r line; echo \'{"id":99,"status":0,"result":"x"}\'; exec sleep 30',
        error: /bridge host answered id 99 to doGetMsg \(id 1\)/,
        exit: 'SIGKILL',
    },
    {
        name: 'a line that is not JSON is refused',
        script: 'read -r line; echo "not json"; exec sleep 30',
        error: /bridge host answered a line that is not JSON: not json/,
        exit: 'SIGKILL',
    },
];

// A driver that waited on a broken host would hang its test: the time limit
// here is a hang guard only, far above anything the cases take.
const HANG_GUARD_MS = 120000;

for (const c of cases) {
    test(c.name, { timeout: HANG_GUARD_MS }, async () => {
        const host = new BridgeHost({ program: '/bin/sh', args: ['-c', c.script], answerLimitMs: 500 });
        await assert.rejects(host.call('doGetMsg', '0'), c.error);
        // The broken host was killed at once (or ended by itself), not left
        // to end at close; its home folder goes with it.
        assert.equal(await host.close(), c.exit);
        assert.equal(existsSync(host.home), false);
    });
}

test('a program that cannot be run fails the call with the reason', async () => {
    const host = new BridgeHost({ program: '/nonexistent/mistrova-bridge' });
    await assert.rejects(host.call('doGetMsg', '0'), /bridge host \/nonexistent\/mistrova-bridge could not be run: .*ENOENT/);
    assert.match(String(await host.close()), /^not started/);
});

test('the real host answers in order, and ends with status 0 when its input ends', async () => {
    const host = new BridgeHost();
    const answers = await Promise.all(['0', '1', '23'].map((code) => host.call('doGetMsg', code)));
    assert.equal(new Set(answers).size, 3, `three different texts: ${answers}`);
    await assert.rejects(host.call('doNoSuchFunction'), /doNoSuchFunction rejected/);
    assert.equal(await host.close(), 0);
});
