#pragma once

#include "collection/itemlist.h"
#include "common/status.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vm {

// The picture list of the record in the editor: plain file names in display
// order. Picture numbers shown to the user count from 1; picture n is entry
// n - 1. Moves take an index counted from 0 and give the picture's new index;
// "left" is towards the first picture, "right" towards the last, as the
// thumbnails stand from left to right.

// A picture can move left unless it is the first, right unless it is the last.
bool canMovePictureLeft(int index, int count);
bool canMovePictureRight(int index, int count);

// Exchanges the picture at index with its neighbour; a move that is not
// possible changes nothing and gives index.
int movePictureLeft(QStringList& pictures, int index);
int movePictureRight(QStringList& pictures, int index);

// The record that holds the picture list: its list (0 to 4) and row, or -1
// for a record that is not in a list yet.
struct RecordPlace {
    int list = -1;
    int row = -1;
};

struct PictureDeletion {
    QString name;                      // the entry removed; empty when number was out of range
    bool fileDeleted = false;          // its file was removed from the data folder
    Status status = Status::success(); // a file that should have gone but could not be removed
};

// True when a row of lists other than self names name in its Attach cell
// (as a picture or as the description file), compared without regard to
// case. Lists given as nullptr are skipped.
bool pictureNamedElsewhere(const QString& name, const QList<const ItemList*>& lists,
                           RecordPlace self);

// Removes picture number (counted from 1) from pictures. Its file is deleted
// from the data folder only when nothing else names it: no other entry of
// pictures, and no row of the lists but the record's own. A name that would
// leave the data folder, one of the program's own files and record settings
// files ("CFG-") are never deleted. A failed deletion leaves the file and is
// reported in status; the entry is removed all the same.
PictureDeletion DeletePictureNumber(QStringList& pictures, int number, const QString& dataFolder,
                                    const QList<const ItemList*>& lists, RecordPlace self);

} // namespace vm
