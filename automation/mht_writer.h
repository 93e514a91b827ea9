#pragma once
// Single-file web page (MIME multipart/related, the format browsers and Word
// open as .mht): the HTML part and every picture it refers to, each part
// base64-encoded. The HTML names each picture by "cid:" and its Content-ID;
// every part also carries a file:/// Content-Location. Chromium serves no
// file: subresource out of an archive, which is why the references use cid.
// Pure code: the office writes the HTML, this packs it.

#include <QByteArray>
#include <QString>

#include <vector>

namespace automation::mht {

struct Resource {
  QString contentId;    // without <>; the HTML refers to "cid:" + contentId
  QString location;     // absolute file:/// URL, ASCII
  QString contentType;  // from the data's magic bytes
  QByteArray data;
};

struct Archive {
  QByteArray html;  // bytes in `charset`
  QString charset;  // of the HTML part, e.g. "utf-8"
  QString htmlLocation;
  std::vector<Resource> resources;
};

// The MIME type of a picture (or other file) from its first bytes;
// "application/octet-stream" when nothing matches.
QString ContentTypeFromMagic(const QByteArray& data);

// The charset the HTML declares in its meta element; "utf-8" when none.
QString HtmlCharset(const QByteArray& html);

// base64 in lines of at most 76 characters, each ended by CR LF.
QByteArray Base64Lines(const QByteArray& data);

// The archive as bytes. An empty boundary picks a fresh one.
QByteArray Write(const Archive& archive, const QString& boundary = {});

// Reads htmlPath and every file of its folder that the HTML refers to by a
// relative reference (src, background, href, CSS url()). Each such file
// becomes one resource (its location derived from name) and every reference
// to it is rewritten to its "cid:" URL; references to anything else
// (other schemes, fragments, files that are not there, paths leaving the
// folder) stay as they are. Throws WordError when the HTML cannot be read.
Archive FromHtmlFile(const QString& htmlPath, const QString& name);

// Packs htmlPath into target through a temporary file in target's folder
// that replaces target only once it is complete; a failure leaves neither
// a partial target nor the temporary file. Throws WordError on failure.
void SaveHtmlAsWebArchive(const QString& htmlPath, const QString& target);

}  // namespace automation::mht
