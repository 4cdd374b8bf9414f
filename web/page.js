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
    }

    function pageOverflows() {
        const page = document.documentElement;
        return page.scrollWidth > window.innerWidth || page.scrollHeight > window.innerHeight;
    }

    // The canvas takes the window's width and the height the rest of the page leaves, so that
    // the page does not scroll: first as high as the window, then less by what overflows.
    function fitCanvas() {
        // The body's margins, 8 pixels each side.
        canvas.style.width = Math.max(1, window.innerWidth - 16) + 'px';
        canvas.style.height = window.innerHeight + 'px';
        const over = document.documentElement.scrollHeight - window.innerHeight;
        canvas.style.height = Math.max(1, window.innerHeight - Math.max(0, over)) + 'px';
    }

    new MutationObserver(function () {
        if (document.title.indexOf('Velmora explorer: ') === 0) figures.textContent = document.title;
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

    // Whether the frame loop has run, so that an end with status 0 is Escape or q, not --help.
    let looping = false;
    window.Module = {
        canvas: canvas,
        arguments: options,
        print: function (text) { appendLine(output, text); },
        printErr: showMessage,
        preMainLoop: function () { looping = true; },
        // The program has ended with exit() or by returning from main: the frame loop stops.
        // The exception ends the call into the program, as it would without this hook.
        quit: function (status, toThrow) {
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
            showNothingDrawn();
            showMessage('The program stopped: ' + what);
        },
    };

    const script = document.createElement('script');
    script.src = program + '.js';
    document.body.appendChild(script);
    canvas.focus();
})();
