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
    // parameter without a value, or "on", is the option alone.
    function optionsFromAddress(search) {
        const options = [];
        for (const [name, value] of new URLSearchParams(search)) {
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

    // Until the page is resized the canvas is the desktop window's 1024 x 768; then it takes
    // the window's width and what the height leaves beside the line under it.
    function fitCanvas() {
        const margin = 16;
        const lineHeight = figures.offsetHeight + 12;
        canvas.style.width = Math.max(1, window.innerWidth - margin) + 'px';
        canvas.style.height = Math.max(1, window.innerHeight - margin - lineHeight) + 'px';
    }

    new MutationObserver(function () {
        if (document.title.indexOf('Velmora explorer: ') === 0) figures.textContent = document.title;
    }).observe(document.querySelector('title'), {childList: true, characterData: true, subtree: true});

    window.addEventListener('resize', fitCanvas);
    canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    canvas.addEventListener('mousedown', function () { canvas.focus(); });

    // Whether the frame loop has run, so that an end with status 0 is Escape or q, not --help.
    let looping = false;
    window.Module = {
        canvas: canvas,
        arguments: optionsFromAddress(window.location.search),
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
                canvas.hidden = true;
                if (status === 0) document.getElementById('output-box').open = true;
            }
            throw toThrow;
        },
        onAbort: function (what) {
            canvas.hidden = true;
            showMessage('The program stopped: ' + what);
        },
    };

    const script = document.createElement('script');
    script.src = program + '.js';
    document.body.appendChild(script);
    canvas.focus();
})();
