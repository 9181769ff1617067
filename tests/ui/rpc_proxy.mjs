// A JSON-RPC proxy in front of a real test node that changes one kind of
// answer: every request goes to the node as it came, and the result of each
// call of `method` passes through `rewrite(result, params)` on its way back
// (single calls and batches alike); a RpcErrorAnswer from it turns the
// answer into that error. The node well-formed, false: what a
// lying node would answer for just that one question.
import http from 'node:http';

// What `rewrite` returns to answer the call with a JSON-RPC error (`error`:
// { code, message, data? }) in place of the node's result.
export class RpcErrorAnswer {
    constructor(error) {
        this.error = error;
    }
}

function rewritten(request, answer, method, rewrite) {
    if (!request || !answer || request.method !== method || !('result' in answer)) return answer;
    const result = rewrite(answer.result, request.params);
    if (!(result instanceof RpcErrorAnswer)) return { ...answer, result };
    const { result: dropped, ...rest } = answer;
    return { ...rest, error: result.error };
}

function rewriteBody(requestText, answerText, method, rewrite) {
    let request;
    let answer;
    try {
        request = JSON.parse(requestText);
        answer = JSON.parse(answerText);
    } catch (error) {
        return answerText;
    }
    if (Array.isArray(request) && Array.isArray(answer)) {
        const byId = new Map(request.map((r) => [JSON.stringify(r?.id), r]));
        return JSON.stringify(answer.map((a) => rewritten(byId.get(JSON.stringify(a?.id)), a, method, rewrite)));
    }
    return JSON.stringify(rewritten(request, answer, method, rewrite));
}

// Answers { url, close() } once the proxy listens on a free loopback port.
export async function rpcProxy(target, method, rewrite) {
    const server = http.createServer(async (req, res) => {
        const chunks = [];
        for await (const chunk of req) chunks.push(chunk);
        const body = Buffer.concat(chunks).toString('utf8');
        try {
            const upstream = await fetch(target, {
                method: 'POST',
                headers: { 'content-type': 'application/json' },
                body,
                signal: AbortSignal.timeout(30000),
            });
            const text = rewriteBody(body, await upstream.text(), method, rewrite);
            res.writeHead(upstream.status, { 'content-type': 'application/json' });
            res.end(text);
        } catch (error) {
            res.writeHead(502);
            res.end();
        }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}`,
        close() {
            server.closeAllConnections();
            return new Promise((resolve) => server.close(resolve));
        },
    };
}
