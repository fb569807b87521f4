// @ts-check
// Firefox for harness/page.py: headless Firefox, driven over WebDriver BiDi
// by puppeteer-core, with the page open in a tab of its own. page.py starts
// this script and speaks to it in JSON, one request a line on standard
// input and one answer a line on standard output:
//
//   {"op": "open", "url": ..., "before_load": ...}   before_load: a script that
//                                                  runs before the page's own
//   {"op": "js", "script": ..., "args": [...]}     the script as a function body
//   {"op": "js_async", "script": ..., "args": [...]}  the same, with a callback
//                                                  as its last argument
//   {"op": "keys", "actions": [["down", "Control"], ["press", "d"],
//                              ["up", "Control"], ["type", "text"]]}
//   {"op": "click", "selector": ...}                a real mouse click
//   {"op": "requests"}, {"op": "errors"}, {"op": "close"}
//
// An answer is {"value": ...} or {"error": "..."}.
//
//   node page_firefox.js FIREFOX PROFILE DOWNLOADS WIDTH HEIGHT
//
// puppeteer-core is looked for beside tests/web/package.json (npm ci there).
'use strict';
const path = require('node:path');
const readline = require('node:readline');

const puppeteer = require(require.resolve('puppeteer-core', {
  paths: [path.join(__dirname, '..', 'tests', 'web'), __dirname],
}));

async function main() {
  const [firefox, profile, downloads, width, height] = process.argv.slice(2);
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: firefox,
    headless: true,
    userDataDir: profile,
    args: [`--width=${width}`, `--height=${height}`],
    // Each tab's viewport is set by newTab below, not by puppeteer's default.
    defaultViewport: null,
    extraPrefsFirefox: {
      // Downloads go to the harness's folder, without asking.
      'browser.download.dir': downloads,
      'browser.download.folderList': 2,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      // The downloads panel would take the focus from the page.
      'browser.download.alwaysOpenPanel': false,
    },
  });
  let page = null;
  let pageUrl = null;
  const requests = [];
  const errors = [];

  // Each page opens in a new tab: the tab that is open at the start never
  // has the focus in headless Firefox, and one that lost it (to a key that
  // left the page, say) does not get it back; a new one brought to the
  // front has it.
  async function newTab(beforeLoad) {
    const old = page;
    page = await browser.newPage();
    await page.bringToFront();
    if (old !== null) await old.close();
    await setViewport(page, Number(width), Number(height));
    if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
    page.on('request', (request) => {
      if (request.url() !== pageUrl) requests.push(request.url().slice(0, 100));
    });
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });
    page.on('pageerror', (error) => errors.push(String(error)));
  }

  // The tab's viewport. Puppeteer sends the screen's orientation with it,
  // which Firefox ESR 140 does not know (emulation.setScreenOrientationOverride:
  // unknown command); the viewport itself is set by a command of its own,
  // still under way when that refusal comes. So the refusal is let pass,
  // and the page's size is waited for (10 s at most).
  async function setViewport(tab, viewportWidth, viewportHeight) {
    try {
      await tab.setViewport({ width: viewportWidth, height: viewportHeight });
    } catch (error) {
      const said = String(error && error.message);
      if (!(said.includes('setScreenOrientationOverride') && said.includes('unknown command'))) throw error;
    }
    const deadline = Date.now() + 10000;
    for (;;) {
      const size = await tab.evaluate('[window.innerWidth, window.innerHeight]');
      if (size[0] === viewportWidth && size[1] === viewportHeight) return;
      if (Date.now() > deadline) {
        throw new Error(`the viewport is ${size[0]} by ${size[1]}, not ${viewportWidth} by ${viewportHeight}`);
      }
      await new Promise((resume) => setTimeout(resume, 10));
    }
  }

  const call = (script, args) => `(function () {\n${script}\n}).apply(null, ${JSON.stringify(args)})`;
  const callAsync = (script, args) =>
    `new Promise((done) => (function () {\n${script}\n}).apply(null, ${JSON.stringify(args)}.concat([done])))`;

  const handlers = {
    async open({ url, before_load: beforeLoad }) {
      pageUrl = url;
      await newTab(beforeLoad);
      requests.length = 0;
      errors.length = 0;
      await page.goto(url, { waitUntil: 'load' });
      return null;
    },
    js: ({ script, args }) => page.evaluate(call(script, args || [])),
    js_async: ({ script, args }) => page.evaluate(callAsync(script, args || [])),
    async keys({ actions }) {
      for (const [kind, key] of actions) {
        if (kind === 'down') await page.keyboard.down(key);
        else if (kind === 'up') await page.keyboard.up(key);
        else if (kind === 'press') await page.keyboard.press(key);
        else await page.keyboard.type(key);
      }
      return null;
    },
    async click({ selector }) {
      await page.click(selector);
      return null;
    },
    requests: () => requests.slice(),
    errors: () => errors.slice(),
  };

  process.stdout.write(JSON.stringify({ value: 'ready' }) + '\n');
  const lines = readline.createInterface({ input: process.stdin });
  for await (const line of lines) {
    const request = JSON.parse(line);
    if (request.op === 'close') break;
    let answer;
    try {
      const value = await handlers[request.op](request);
      answer = { value: value === undefined ? null : value };
    } catch (error) {
      answer = { error: String(error && error.message ? error.message : error) || 'an error without a message' };
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
  }
  await browser.close();
}

main().then(() => process.exit(0), (error) => {
  process.stdout.write(JSON.stringify({ error: 'Firefox did not start: ' + String(error) }) + '\n');
  process.exit(1);
});
