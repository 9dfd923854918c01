#!/usr/bin/env python3
"""Writes the example feeds of feeds/ (four kinds, iOS and Android) for the example maker Tavorin and
its five invented apps. The feeds name their pictures under http://127.0.0.1:8765/; the server
script rewrites that address when it serves on another port.
    python3 tools/feeds/make_feeds.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "feeds")
BASE = "http://127.0.0.1:8765/"
SITE = "https://apps.example.com/"
STORE_IOS = "https://store.example.com/app/"
STORE_ANDROID = "https://play.example.com/store/apps/details?id=com.example."
DATE = "2026-12-25"

# id: (English name, German name, slug, on Android too, NEW badge)
APPS = {
    "t40": ("Lumo Lines", "Lumo-Linien", "lumolines", True, False),
    "t41": ("Tidal Tiles", "Gezeitenfliesen", "tidaltiles", True, True),
    "t42": ("Sprout Sums", "Sprossensummen", "sproutsums", True, False),
    "t43": ("Pebble Pairs", "Kieselpaare", "pebblepairs", False, False),  # iOS only
    "t44": ("Cloudy Clues", "Wolkenrätsel", "cloudyclues", True, True),
}
ORDER = list(APPS)
ORDER_DE = ["t44", "t41", "t40", "t42", "t43"]
COLOURS = {"t40": [240, 140, 40], "t41": [50, 120, 220], "t42": [50, 170, 80], "t43": [190, 80, 160],
           "t44": [110, 110, 140]}


def record(app_id, android_feed, carousel=False):
    en, de, slug, on_android, new = APPS[app_id]
    r = {"name_en": en, "name_de": de, "image": BASE + "img/" + app_id + ".png",
         "link_en": STORE_IOS + slug, "link_de": STORE_IOS + slug + "?l=de"}
    if on_android:
        r["android_link_en"] = STORE_ANDROID + slug
        r["android_link_de"] = STORE_ANDROID + slug + "&hl=de"
    if carousel:
        r["platecolor"] = COLOURS[app_id]
        if new:
            r["newtext_en"] = "NEW"
            r["newtext_de"] = "NEU"
    return r


def more_apps(android):
    apps = {i: record(i, android) for i in APPS}
    feed = {
        "date": DATE,
        "activated": {"t31": "true", "t40": "true", "t41": "true"},
        "order": ORDER,
        "order_de": ORDER_DE,
        "headline_en": "MORE APPS FROM TAVORIN!",
        "headline_de": "MEHR APPS VON TAVORIN!",
        "headline_fr": "PLUS D'APPLIS DE TAVORIN!",
        "icontext_en": "More apps!",
        "icontext_de": "Mehr Apps!",
        "icontext_fr": "Plus d'applis!",
        "shouldupdateicons": "false",
        "shouldupdatebanner": "false",
        "bannerid": "tavorin2612",
        "bannerheight": 200,
        "apps": apps,
    }
    pre = "banner_android_" if android else "banner_"
    link = "bannerlink_android_" if android else "bannerlink_"
    feed[pre + "en"] = BASE + "img/banner_en.jpg"
    feed[pre + "de"] = BASE + "img/banner_de.jpg"
    feed[link + "en"] = (STORE_ANDROID if android else STORE_IOS) + "tidaltiles"
    if android:
        feed["featured_t31"] = "t41"  # the Android button always shows Tidal Tiles
    return feed


def carousel(android):
    return {
        "date": DATE,
        "activated": {"t31": "true"},
        "order": ["t41", "t40", "t44"] + ([] if android else ["t43"]),
        "order_de": ["t44", "t41", "t40"],
        "shouldupdateicons": "false",
        "apps": {i: record(i, android, carousel=True) for i in APPS},
    }


def picture_promo(android):
    """English players get the winter campaign: four promotions, one per layout, the next one at every
    check (campaign period 1), the centred card with its close button locked for 3 s. German players
    get Tidal Tiles at the top, repeated at every third check; every other language sees it once."""
    link = "androidLink_en" if android else "link_en"
    store = STORE_ANDROID if android else STORE_IOS

    def promotion(picture, slug, style, current, **more):
        r = {"image_en": BASE + "img/" + picture, link: store + slug, "style": style, "current": current}
        r.update(more)
        return r

    return {
        "date": DATE,
        # A later run repeats from its kept copy only when this names a promotion with a frequency.
        "current": "tidal",
        "campaignpairs": {"t31_en": "winter"},
        "campaigns": {"winter": ["winter_top", "winter_bottom", "winter_big", "winter_card"]},
        "campaignfrequency": {"winter": 1},
        "promopairs": {"t31": "tidal", "t31_de": "tidal_de"},
        "promotions": {
            "winter_top": promotion("promo_top.jpg", "tidaltiles", "top", "winter_tidal", w=320, h=100),
            "winter_bottom": promotion("promo_bottom.jpg", "lumolines", "bottom", "winter_lumo", h=120),
            "winter_big": promotion("promo_big.jpg", "cloudyclues", "big", "winter_cloudy"),
            "winter_card": promotion("promo_card.jpg", "sproutsums", "card", "winter_sprout", w=240, h=280,
                                     locktime_paid=3),
            "tidal": promotion("promo_top.jpg", "tidaltiles", "top", "tidal2612", w=320, h=100, locktime_paid=0,
                               frequency=3, displayfor="paid"),
            "tidal_de": promotion("promo_top.jpg", "tidaltiles", "top", "tidal2612de", w=320, h=100, frequency=3,
                                  **{("androidLink_de" if android else "link_de"): store + "tidaltiles" +
                                     ("&hl=de" if android else "?l=de")}),
        },
    }


def alert_promo(android):
    """English players are asked for a rating at every third check; German players are told once
    about Cloudy Clues, with a link to its store page."""
    link = "androidLink" if android else "link_en"
    return {
        "date": DATE,
        "promopairs": {"t31": "rate", "t31_de": "cloudy"},
        "promotions": {
            "rate": {"headline_en": "Enjoying Glimora?", "headline_de": "Gefällt dir Glimora?",
                     "textcontent_en": "A few stars help us make more puzzles.",
                     "textcontent_de": "Ein paar Sterne helfen uns, mehr Rätsel zu machen.",
                     "button1_en": "Rate", "button1_de": "Bewerten",
                     "button2_en": "Later", "button2_de": "Später",
                     link: "rate",
                     "frequency": 3},
            "cloudy": {"headline_en": "New: Cloudy Clues", "headline_de": "Neu: Wolkenrätsel",
                       "textcontent_en": "Find the words behind the weather.",
                       "textcontent_de": "Finde die Wörter hinter dem Wetter.",
                       "button1_en": "Show me", "button1_de": "Zeig es mir",
                       "button2_en": "Not now", "button2_de": "Nicht jetzt",
                       link: (STORE_ANDROID if android else STORE_IOS) + "cloudyclues"},
        },
    }


def write(name, feed):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        json.dump(feed, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    write("ma.txt", more_apps(False))
    write("ma_android.txt", more_apps(True))
    write("mc.txt", carousel(False))
    write("mc_android.txt", carousel(True))
    write("pios.txt", picture_promo(False))
    write("p_android.txt", picture_promo(True))
    write("pa_ios.txt", alert_promo(False))
    write("pa_android.txt", alert_promo(True))
    print("make_feeds.py: 8 feeds in", OUT)


if __name__ == "__main__":
    main()
