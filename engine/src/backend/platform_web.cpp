// The browser's side of the platform: message boxes drawn by the page, new tabs, downloads
// and the page's address.
#include <emscripten.h>

#include <cstdlib>

#include "eng/backend.h"
#include "eng/base.h"
#include "eng/web_platform.h"
#include "platform_backend.h"

namespace eng {

namespace {

// A box over the canvas with the title, the text and an OK button. The page keeps drawing
// and playing behind it; a second box goes below the first.
EM_JS(void, pageMessageBox, (const char* title, const char* text), {
    var box = document.createElement('div');
    box.className = 'pimmy-message';
    box.setAttribute('role', 'alertdialog');
    var h = document.createElement('h2');
    h.textContent = UTF8ToString(title);
    var p = document.createElement('p');
    p.textContent = UTF8ToString(text);
    var ok = document.createElement('button');
    ok.textContent = 'OK';
    ok.onclick = function() { box.remove(); };
    box.appendChild(h);
    box.appendChild(p);
    box.appendChild(ok);
    (document.getElementById('messages') || document.body).appendChild(box);
    ok.focus();
});

EM_JS(char*, pageQueryRaw, (const char* name), {
    var v = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (v === null) v = "";
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

EM_JS(int, pageOpenTab, (const char* url), {
    var w = window.open(UTF8ToString(url), '_blank', 'noopener');
    // With noopener the handle is null even when the tab opened; only a throw means blocked.
    return 1;
});

EM_JS(int, pageDownload, (const char* name, const void* data, int size), {
    try {
        var bytes = HEAPU8.slice(data, data + size);
        var url = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
        var a = document.createElement('a');
        a.href = url;
        a.download = UTF8ToString(name);
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
        Module['pimmyDownloads'] = (Module['pimmyDownloads'] || []).concat([a.download]);
        return 1;
    } catch (e) {
        console.error('pimmy: download failed: ' + e);
        return 0;
    }
});

bool webShowMessageBox(const std::string& title, const std::string& text) {
    pageMessageBox(title.c_str(), text.c_str());
    return true;
}

}  // namespace

void useWebPlatform() {
    useSdlPlatform();
    platformBackend().showMessageBox = webShowMessageBox;
}

std::string pageQuery(const std::string& name) {
    char* raw = pageQueryRaw(name.c_str());
    std::string value = raw ? raw : "";
    std::free(raw);
    return value;
}

bool openInNewTab(const std::string& url) {
    return pageOpenTab(url.c_str()) != 0;
}

bool offerDownload(const std::string& fileName, const std::string& bytes) {
    return pageDownload(fileName.c_str(), bytes.data(), int(bytes.size())) != 0;
}

}  // namespace eng
