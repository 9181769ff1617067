// The tests' driver of the bridge host never hangs a test: a host that stops
// answering, dies, or answers another call fails the waiting call quickly
// with a clear message, and no host outlives its driver.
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
    },
    {
        name: 'a host that dies mid-call fails the call with its exit status and diagnostics',
        script: 'read -r line; echo "broken on purpose" >&2; exit 3',
        error: /bridge host ended \(3\): broken on purpose/,
    },
    {
        name: 'an answer to another call is refused',
        script: 'read -r line; echo \'{"id":99,"status":0,"result":"x"}\'; exec sleep 30',
        error: /bridge host answered id 99 to doGetMsg \(id 1\)/,
    },
    {
        name: 'a line that is not JSON is refused',
        script: 'read -r line; echo "not json"; exec sleep 30',
        error: /bridge host answered a line that is not JSON: not json/,
    },
];

for (const c of cases) {
    test(c.name, async () => {
        const host = new BridgeHost({ program: '/bin/sh', args: ['-c', c.script], answerLimitMs: 500 });
        const started = Date.now();
        await assert.rejects(host.call('doGetMsg', '0'), c.error);
        assert.ok(Date.now() - started < 5000, 'failed within seconds');
        // The host is gone (or goes at close) and its home folder with it.
        const code = await host.close();
        assert.notEqual(code, 0);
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
