// The page around a program built for the browser (its name is the script tag's
// data-program): the address's parameters become its options, what it prints is shown on the
// page, and the window title it sets is the document's title and the line under the canvas.
'use strict';

(function () {
    const program = document.currentScript.dataset.program;
    const canvas = document.getElementById('canvas');
    const figures = document.getElementById('figures');
    const ended = document.getElementById('ended');
    const messages = document.getElementById('messages');
    const output = document.getElementById('output');
    // The explorer's page alone has them.
    const panelButton = document.getElementById('panel-button');
    const linkButton = document.getElementById('link-button');
    const linkSaid = document.getElementById('link-said');

    // ?time=8000&view=visibility&panel=off as --time=8000 --view=visibility --no-panel; a
    // parameter without a value, or "on", is the option alone. A NUL (%00) would end the
    // option's text where the program reads it, so it is refused: null, with the message.
    function optionsFromAddress(search) {
        const options = [];
        for (const [name, value] of new URLSearchParams(search)) {
            if (name.includes('\0') || value.includes('\0')) {
                showMessage('The address\'s parameter "' + name.replace(/\0/g, '%00') +
                            '" holds a NUL character (%00), which no option can take.');
                return null;
            }
            if (value === '' || value === 'on') {
                options.push('--' + name);
            } else if (value === 'off') {
                options.push('--no-' + name);
            } else {
                options.push('--' + name + '=' + value);
            }
        }
        return options;
    }

    // The address of the frame a velmora-snapshot command draws: its options as the address's
    // parameters, the reverse of optionsFromAddress, but for the size, which the page's window
    // gives the canvas. A hidden panel stays hidden.
    function addressOfFrame(command, panelShown) {
        const words = command.trim().split(/\s+/).slice(1);
        const parameters = [];
        for (let i = 0; i < words.length; ++i) {
            const name = words[i].replace(/^--/, '');
            const value = i + 1 < words.length && !words[i + 1].startsWith('--') ? words[++i] : '';
            if (name === 'size') continue;
            // Commas and the reference's = read as they are in a parameter's value.
            const written = encodeURIComponent(value).replace(/%2C/g, ',').replace(/%3D/g, '=');
            parameters.push(value === '' ? name : name + '=' + written);
        }
        if (!panelShown) parameters.push('panel=off');
        return window.location.href.split(/[?#]/)[0] + '?' + parameters.join('&');
    }

    // What became of the link, and the link itself, which can be opened or copied by hand.
    function sayLink(words, address) {
        const link = document.createElement('a');
        link.href = address;
        link.textContent = address;
        linkSaid.replaceChildren(words, link);
        linkSaid.title = address;
    }

    function copyLink(address) {
        sayLink('The link: ', address);
        if (!navigator.clipboard || !navigator.clipboard.writeText) return;
        navigator.clipboard.writeText(address).then(
            function () { sayLink('Copied: ', address); },
            function (error) { sayLink('Not copied (' + error.message + '); the link: ', address); });
    }

    function appendLine(element, text) {
        element.textContent += text + '\n';
    }

    function showMessage(text) {
        messages.hidden = false;
        appendLine(messages, text);
    }

    // Nothing is drawn: the canvas and the line under it give way to the message.
    function showNothingDrawn() {
        canvas.hidden = true;
        figures.hidden = true;
        const controls = document.getElementById('controls');
        if (controls) controls.hidden = true;
    }

    // The page's own width and height, the layout's: a phone shows a page wider than itself
    // zoomed out, and its window's innerWidth is then the page's.
    function pageOverflows() {
        const page = document.documentElement;
        return page.scrollWidth > page.clientWidth || page.scrollHeight > page.clientHeight;
    }

    // The canvas takes the window's width and the height the rest of the page leaves, so that
    // the page does not scroll: measured with the canvas at its smallest, so that no scroll bar
    // narrows the page, then as high as the window, then less by what overflows.
    function fitCanvas() {
        const page = document.documentElement;
        canvas.style.width = '1px';
        canvas.style.height = '1px';
        const width = page.clientWidth;
        const height = page.clientHeight;
        // The body's margins, 8 pixels each side.
        canvas.style.width = Math.max(1, width - 16) + 'px';
        canvas.style.height = height + 'px';
        const over = page.scrollHeight - height;
        canvas.style.height = Math.max(1, height - Math.max(0, over)) + 'px';
    }

    new MutationObserver(function () {
        if (document.title.indexOf('Velmora explorer: ') !== 0) return;
        figures.textContent = document.title;
        figures.title = document.title;
    }).observe(document.querySelector('title'), {childList: true, characterData: true, subtree: true});

    // The canvas is the desktop window's 1024 x 768 where the page has room for it; in a
    // smaller window, and once the window is resized, it is fitted.
    if (pageOverflows()) fitCanvas();
    window.addEventListener('resize', fitCanvas);
    canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    canvas.addEventListener('mousedown', function () { canvas.focus(); });

    const options = optionsFromAddress(window.location.search);
    if (options === null) {
        showNothingDrawn();
        return;
    }

    // The page's buttons, while the frame loop runs. Each calls the program between two
    // animation frames, as an event would come; a button pressed with a pointer hands the keys
    // back to the canvas.
    function enableControls(enabled) {
        for (const button of [panelButton, linkButton]) {
            if (button) button.disabled = !enabled;
        }
    }
    let panelShown = true;
    if (panelButton) {
        panelButton.addEventListener('click', function (event) {
            window.Module._velmoraTogglePanel();
            if (event.detail > 0) canvas.focus();
        });
    }
    if (linkButton) {
        linkButton.addEventListener('click', function (event) {
            window.Module._velmoraCopyLink();
            if (event.detail > 0) canvas.focus();
        });
    }

    // Whether the frame loop has run, so that an end with status 0 is Escape or q, not --help.
    let looping = false;
    window.Module = {
        canvas: canvas,
        arguments: options,
        print: function (text) { appendLine(output, text); },
        printErr: showMessage,
        preMainLoop: function () {
            if (!looping) enableControls(true);
            looping = true;
        },
        // The explorer says whether its panel is shown, at start and at each change.
        panelShown: function (shown) {
            panelShown = shown;
            if (!panelButton) return;
            panelButton.textContent = shown ? 'Hide the panel' : 'Show the panel';
            panelButton.setAttribute('aria-expanded', String(shown));
        },
        // The velmora-snapshot command of the frame shown, for the link button.
        copyLink: function (command) { copyLink(addressOfFrame(command, panelShown)); },
        // The program has ended with exit() or by returning from main: the frame loop stops.
        // The exception ends the call into the program, as it would without this hook.
        quit: function (status, toThrow) {
            enableControls(false);
            if (window.Module.pauseMainLoop) window.Module.pauseMainLoop();
            if (status === 0 && looping) {
                ended.hidden = false;
                ended.textContent = 'The loop has ended (Escape or q): this is its last frame. ' +
                    'Reload the page to start again.';
            } else {
                showNothingDrawn();
                if (status === 0) document.getElementById('output-box').open = true;
            }
            throw toThrow;
        },
        onAbort: function (what) {
            enableControls(false);
            showNothingDrawn();
            showMessage('The program stopped: ' + what);
        },
    };

    const script = document.createElement('script');
    script.src = program + '.js';
    document.body.appendChild(script);
    canvas.focus();
})();
