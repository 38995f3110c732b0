-- wrk: score posts from 100,000 players in 20 countries, each player with its own key, so every
-- request is a durable write through the claim check and the best-score rule. Each post carries a
-- random score (a new best for about half of them at first) and, as the game's posts do, race
-- results only now and then (a win or a loss in one post out of ten).
local countries = {"US", "DE", "FR", "GB", "VN", "JP", "KR", "CN", "BR", "ES",
                   "IT", "RU", "SA", "IN", "MX", "CA", "AU", "PL", "NL", "Null"}

function setup(thread)
    thread:set("seed", math.random(1, 1000000000))
end

function init(args)
    math.randomseed(seed)
end

function request()
    local player = math.random(1, 100000)
    local race = math.random(1, 20)
    local body = string.format(
        "table=useFerrolane&idUser=bench-%d&name=Runner+%d&avatar=Null&score=%d&country=%s" ..
        "&win=%d&lose=%d&fail=0&key=bench-key-%08d-secret",
        player, player, math.random(0, 2000000), countries[player % #countries + 1],
        race == 1 and 1 or 0, race == 2 and 1 or 0, player)
    return wrk.format("POST", nil, {["Content-Type"] = "application/x-www-form-urlencoded"}, body)
end
